#include "app/WindowPlacement.h"

#include "platform/IniFile.h"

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
