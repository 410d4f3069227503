#pragma once

// What assistive technology sees of the window where Qt's own view would mislead: the disabled path
// field is read-only text, not an editor. The field must be named "eIncLocation".
void InstallWindowAccessibility();
