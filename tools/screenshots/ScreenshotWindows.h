#pragma once
// The windows the screenshot driver shows, by name. To add one, add a line to
// the table in ScreenshotWindows.cpp: a name (the PNG's file name) and a
// function that builds the window (not yet shown) for the driver to show,
// photograph and close.
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

struct TScreenshotWindow
{
    const char* Name;
    std::function<std::unique_ptr<QWidget>()> Make;
};

const std::vector<TScreenshotWindow>& ScreenshotWindows();
