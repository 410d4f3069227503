#pragma once

// The application's name, desktop file name and icon, as the program and its start-up benchmark set them.
void SetApplicationIdentity();
