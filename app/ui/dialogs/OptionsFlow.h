#pragma once
// The main window's options command: the defaults dialog, then the offer to
// apply changed defaults to the tasks already in the list.
class QWidget;
class TCvConfig;
class TCvProj;

// True when the new defaults were applied to the project's tasks, so the
// caller shows its focused task and the list's format column again. config
// must be the process-wide configuration, which the project reads its
// defaults from.
bool RunOptionsFlow(TCvProj& proj, TCvConfig& config, bool converting, QWidget* parent);
