#pragma once

// What assistive technology sees of the window where Qt's own view would mislead: the page tabs show
// the hidden raw-text page as invisible, and the disabled path field is read-only text, not an editor.
// The tab bar must belong to a page control named "PageControl1", the field be named "eIncLocation".
void InstallWindowAccessibility();
