#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <optional>
#include <string>

class OptionPages;
class QWidget;

// Where the window stood and how the list and description were split, as the settings file keeps it.
struct WindowPlacement {
    std::optional<int> Left;
    std::optional<int> Top;
    std::optional<int> Width;
    std::optional<int> Height;
    std::optional<int> Split; // width of the option list

    bool operator==(const WindowPlacement&) const = default;
};

// The [Window] section of the settings file; a key that is missing or not a number is left out.
WindowPlacement ReadWindowPlacement(const std::string& SettingsFile);
// Writes the keys of Now that differ from Before, one by one, so that an unchanged window writes nothing.
void WriteWindowPlacement(const std::string& SettingsFile, const WindowPlacement& Now,
                          const WindowPlacement& Before);

// Window moved and shrunk as little as needed to lie inside one of Screens: the one holding its centre,
// else the one nearest to it.
QRect KeepOnScreen(const QRect& Window, const QList<QRect>& Screens);

// The window's place across runs: read before it is shown, put wholly on one screen when it is, and
// written at close for what the user changed.
class WindowPlacer {
public:
    explicit WindowPlacer(QWidget* Window) : Window(Window) {}

    // The stored size and place, and the split Pages take; Pages are asked for the split again at close.
    void Restore(OptionPages* Pages);
    bool HasStoredSize() const { return Stored.Width && Stored.Height; }
    // Wider by Missing, up to the screen's width: a size of the program's, not the user's.
    void Widen(int Missing);
    // At the first show, the frame known: centred unless a place was stored, wholly on one screen.
    void PlaceShown();
    // The window manager has framed and placed the window by its first activation.
    void Activated();
    // The keys that changed since the window appeared; nothing when it was never shown.
    void Remember();

private:
    WindowPlacement Current() const;

    QWidget* Window;
    OptionPages* Pages = nullptr;
    WindowPlacement Stored; // as read from the settings file
    WindowPlacement Shown;  // as the window first appeared; a close that matches writes nothing
    bool WasShown = false;
    bool PlacedByDesktop = false;
    // The size Widen last gave the window.
    std::optional<QSize> FittedSize;
};
