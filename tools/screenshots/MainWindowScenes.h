#pragma once
// The main window in the states a user meets during work, for the screenshot
// driver: tasks in the list, a run in progress, the preview stopped on a frame.
#include <QWidget>

#include <memory>

std::unique_ptr<QWidget> MainWindowWithTasks();
std::unique_ptr<QWidget> MainWindowMinimum();
std::unique_ptr<QWidget> MainWindowConverting();
std::unique_ptr<QWidget> MainWindowPreviewStopped();
