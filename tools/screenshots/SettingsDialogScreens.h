#pragma once
// The output setting dialog on each of its pages and the options dialog,
// filled with a sample task and configuration.
#include "ScreenshotWindows.h"

#include <vector>

std::vector<TScreenshotWindow> SettingsDialogScreens();
