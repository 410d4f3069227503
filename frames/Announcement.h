#pragma once

#include <QString>

class QWidget;

// Says Text through the screen reader without moving the focus: a notification inside Within is shown
// with it. Screen readers speak a notification when it shows; the object changes they would otherwise
// follow reach them without their text through this platform's bridge.
void Announce(QWidget* Within, const QString& Text);
