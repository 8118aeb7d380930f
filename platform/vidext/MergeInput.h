#pragma once
// Opening a file the merge reads, within a time limit: a file that takes
// longer to open and show its streams is no input the merge can use.
#include "AvUtils.h"

#include <QString>

// Opens file, whose kind ("video file", "music file") the errors name, and
// finds its streams; raises the merge's error when it cannot.
TInputContextPtr OpenMergeInput(const QString& file, const QString& kind);
