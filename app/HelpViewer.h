#pragma once

#include <QPointer>
#include <string>

class OpenedViewer;
class QWidget;

// The help file, opened in the desktop's viewer; a second press while the viewer is open starts no other.
class HelpViewer {
public:
    // Window owns the viewer's request and the error boxes.
    explicit HelpViewer(QWidget* Window) : Window(Window) {}

    const std::string& File() const { return HelpFile; }
    void SetFile(std::string Path) { HelpFile = std::move(Path); }
    void Open();

private:
    QWidget* Window;
    std::string HelpFile;
    QPointer<OpenedViewer> Viewer; // while it is followed
};
