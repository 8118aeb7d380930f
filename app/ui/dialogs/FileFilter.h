#pragma once
// The add dialog's file filter, written the way the system keeps it
// ("Title|pattern;pattern|Title|pattern"), and the test a dropped file has to
// pass against it.
#include <QString>

// The filter of the add-files dialog.
extern const char* const ADD_FILES_FILTER;

// True when the file's extension is one of the filter's patterns (compared
// without regard to case), when a pattern field holds "*.*" or is empty, or
// when the filter has no pattern field at all. A name without an extension
// passes, since "*" + "" occurs in every pattern.
bool FileMatchesFilter(const QString& fileName, const QString& filter);

// A filter in Qt's dialog syntax, "Description (*.a *.b);;Other (*)": a
// description that ends in its own "(...)" keeps only the text before it, and
// "*.*" means every file.
QString QtFileFilter(const QString& pipeFilter);
