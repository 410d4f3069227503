#pragma once

#include "app/AnchorLayout.h"

#include <QSize>
#include <optional>
#include <string>

class PageTabs;
class QDialog;
class QFont;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;
struct MainActions;

// The window's controls at their design places, each with the sides it keeps its distance to. The window
// inherits them, as a form inherits the class uic makes, so that its handlers name the controls directly.
class MainControls {
public:
    // Scale: the desktop font's size against the design's.
    explicit MainControls(double Scale);

    // The platform's window font: the desktop's general interface font, unless the application was given
    // another.
    static QFont DesktopFont();

    // Makes every control on Window at its design place; the buttons run Actions.
    void BuildControls(QDialog* Window, const MainActions& Actions);
    // Between the left and right buttons, where the design leaves room.
    void PlaceFindBar(QWidget* Bar, QSize Client);
    // The label takes the width its caption needs; the field fills what is left up to the button.
    void FitFileRow(QSize Client);
    // Every control placed for a client of Client.
    void LayOut(QSize Client);
    // The smallest size holds for the whole window, its frame included.
    void ApplyMinimumWindowSize(QWidget* Window) const;
    // Shown while there is no option page. LoadedFile: the file read last, which had no group.
    void ShowEmptyHint(const std::optional<std::string>& LoadedFile);

    QLabel* lOptionsFile = nullptr;
    QLineEdit* eIncLocation = nullptr;
    QPushButton* bLoadOptions = nullptr;
    PageTabs* PageControl1 = nullptr;
    QWidget* TabSheet6 = nullptr;
    QPlainTextEdit* mOptionsInc = nullptr;
    QLabel* EmptyHint = nullptr;
    QPushButton* bHelp = nullptr;
    QPushButton* bRestore = nullptr;
    QPushButton* ChangesButton = nullptr;
    QPushButton* bOK = nullptr;     // Save
    QPushButton* bCancel = nullptr; // Close

    // A control of another unit goes in with Layout.Add; one shown above the pages makes room by moving
    // their top, Layout.Design(PageControl1), and calling LayOut.
    AnchorLayout Layout;

private:
    QSize MinimumWindow;
};
