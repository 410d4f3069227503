#pragma once

#include <QObject>
#include <functional>
#include <optional>
#include <string>

class QMimeData;
class QWidget;

// A file dropped on the window: one local file, else nothing.
std::optional<std::string> DroppedFile(const QMimeData* Data);

// Takes one local file dropped on Window and hands its path to Open once the drop is over: an error box
// inside the drop would hold the dragging program.
class FileDrop : public QObject {
public:
    FileDrop(QWidget* Window, std::function<void(const std::string&)> Open);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    std::function<void(const std::string&)> Open;
};
