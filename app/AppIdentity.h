#pragma once

// The application's name, desktop file name and icon, as the program and its start-up benchmark set them.
void SetApplicationIdentity();
// The theme icon is looked up after the first paint; a window that paints before it is filled in holds
// the lookup back until then, so that what it fills in does not wait for it.
void HoldThemeIcon();
void ReleaseThemeIcon();
