#include "app/WindowPlacement.h"

#include "app/OptionPages.h"
#include "platform/IniFile.h"
#include "platform/Settings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <charconv>

namespace {

constexpr const char* Section = "Window";

std::optional<int> ReadNumber(const IniFile& Settings, const char* Key, bool Positive) {
    const std::string Text = Settings.ReadString(Section, Key, "");
    int Value = 0;
    const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    if (Text.empty() || Error != std::errc() || End != Text.data() + Text.size() || (Positive && Value <= 0))
        return std::nullopt;
    return Value;
}

QList<QRect> AvailableScreens() {
    QList<QRect> Screens;
    for (const QScreen* Screen : QGuiApplication::screens())
        Screens << Screen->availableGeometry();
    return Screens;
}

} // namespace

WindowPlacement ReadWindowPlacement(const std::string& SettingsFile) {
    const IniFile Settings(SettingsFile);
    return {ReadNumber(Settings, "Left", false), ReadNumber(Settings, "Top", false),
            ReadNumber(Settings, "Width", true), ReadNumber(Settings, "Height", true),
            ReadNumber(Settings, "Split", true)};
}

void WriteWindowPlacement(const std::string& SettingsFile, const WindowPlacement& Now,
                          const WindowPlacement& Before) {
    IniFile Settings(SettingsFile);
    const auto Write = [&](const char* Key, const std::optional<int>& Value, const std::optional<int>& Old) {
        if (Value && Value != Old)
            Settings.WriteString(Section, Key, std::to_string(*Value));
    };
    Write("Left", Now.Left, Before.Left);
    Write("Top", Now.Top, Before.Top);
    Write("Width", Now.Width, Before.Width);
    Write("Height", Now.Height, Before.Height);
    Write("Split", Now.Split, Before.Split);
}

QRect KeepOnScreen(const QRect& Window, const QList<QRect>& Screens) {
    if (Screens.isEmpty())
        return Window;
    // Off every screen, the nearest one takes it: the one it went off from.
    const auto Distance = [&](const QRect& Screen) {
        const QPoint Centre = Window.center();
        const int Dx = std::max({Screen.left() - Centre.x(), 0, Centre.x() - Screen.right()});
        const int Dy = std::max({Screen.top() - Centre.y(), 0, Centre.y() - Screen.bottom()});
        return 1LL * Dx * Dx + 1LL * Dy * Dy;
    };
    const QRect* Best = &Screens.front();
    for (const QRect& Screen : Screens)
        if (Distance(Screen) < Distance(*Best))
            Best = &Screen;
    const QRect& Screen = *Best;
    QRect Placed(Window.topLeft(), Window.size().boundedTo(Screen.size()));
    Placed.moveLeft(
        std::clamp(Placed.left(), Screen.left(), Screen.left() + Screen.width() - Placed.width()));
    Placed.moveTop(std::clamp(Placed.top(), Screen.top(), Screen.top() + Screen.height() - Placed.height()));
    return Placed;
}

WindowPlacement WindowPlacer::Current() const {
    // The inside of the window, not its frame: the frame is the window manager's, and known only later.
    const QRect Inside = Window->geometry();
    return {Inside.x(), Inside.y(), Inside.width(), Inside.height(), Pages ? Pages->Split() : std::nullopt};
}

void WindowPlacer::Restore(OptionPages* SplitOf) {
    Pages = SplitOf;
    try {
        Stored = ReadWindowPlacement(GetSettingsFileName());
    } catch (const std::exception&) {
        return; // the settings folder's trouble is told when the last path is read
    }
    Pages->SetSplit(Stored.Split);
    if (HasStoredSize())
        Window->resize(*Stored.Width, *Stored.Height);
    if (!Stored.Left || !Stored.Top)
        return;
    Window->setGeometry(
        KeepOnScreen(QRect(QPoint(*Stored.Left, *Stored.Top), Window->size()), AvailableScreens()));
}

void WindowPlacer::Widen(int Missing) {
    int Width = Window->width() + Missing;
    if (const QScreen* Screen = Window->screen())
        Width = std::min(Width, Screen->availableGeometry().width() -
                                    (Window->frameGeometry().width() - Window->width()));
    if (Width > Window->width()) {
        Window->resize(Width, Window->height());
        FittedSize = Window->size();
    }
}

void WindowPlacer::PlaceShown() {
    WasShown = true;
    // Again with the window frame, now that it is known: wholly on one screen, shrunk if it must be.
    QRect Frame = Window->frameGeometry();
    if (const QScreen* Screen = Window->screen();
        Screen && !Window->parentWidget() && (!Stored.Left || !Stored.Top))
        Frame.moveCenter(Screen->availableGeometry().center());
    const QRect Placed = KeepOnScreen(Frame, AvailableScreens());
    if (Placed.size() != Frame.size())
        Window->resize(Window->size() - (Frame.size() - Placed.size()));
    if (Placed.topLeft() != Window->frameGeometry().topLeft())
        Window->move(Placed.topLeft());
    Shown = Current();
}

void WindowPlacer::Activated() {
    if (PlacedByDesktop || !WasShown)
        return;
    // Its place from here on is the one the user left alone.
    PlacedByDesktop = true;
    Shown.Left = Window->geometry().x();
    Shown.Top = Window->geometry().y();
}

void WindowPlacer::Remember() {
    if (!WasShown)
        return; // nothing the user placed
    const WindowPlacement Now = Current();
    if (Now == Shown)
        return;
    // Keys that did not change since the window appeared are left as the file has them.
    WindowPlacement Before = Stored;
    const auto Keep = [](std::optional<int>& Kept, const std::optional<int>& Then,
                         const std::optional<int>& Current) {
        if (Then == Current && !Kept)
            Kept = Current;
    };
    Keep(Before.Left, Shown.Left, Now.Left);
    Keep(Before.Top, Shown.Top, Now.Top);
    // The size as a pair: one without the other is no size. A width the captions alone needed is the
    // program's, unless the user had a size of their own; the next start finds it again by itself.
    const bool Resized = Now.Width != Shown.Width || Now.Height != Shown.Height;
    const bool ByUser = FittedSize != Window->size() || HasStoredSize();
    if (Resized && ByUser) {
        Before.Width.reset();
        Before.Height.reset();
    } else {
        Before.Width = Now.Width;
        Before.Height = Now.Height;
    }
    Keep(Before.Split, Shown.Split, Now.Split);
    try {
        WriteWindowPlacement(GetSettingsFileName(), Now, Before);
    } catch (const std::exception&) {
        // Only the window's place is lost; the user's files are not touched by this.
    }
}
