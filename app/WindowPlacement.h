#pragma once

#include <QList>
#include <QRect>
#include <optional>
#include <string>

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
