#pragma once
// How the merge names what went wrong: "Merge: <stage> "<file>": <library
// text>", raised as EVexoError.
extern "C" {
#include <libavutil/error.h>
}

#include <QByteArray>
#include <QString>

#include <cerrno>

// Raises the merge's error for stage and file; a negative FFmpeg code adds
// the library's own words.
[[noreturn]] void RaiseMergeError(const QString& stage, const QString& file, int code = 0);

// As RaiseMergeError for a write of the output file; one the file system
// turned down is told in the user's words, with what to do about it.
[[noreturn]] void RaiseMergeWriteError(const QString& stage, const QString& file, int code);

// object, or the merge's out-of-memory error for stage and file when the
// library could not allocate it.
template <typename T>
T* MergeChecked(T* object, const QString& stage, const QString& file)
{
    if (!object)
        RaiseMergeError(stage, file, AVERROR(ENOMEM));
    return object;
}

// A file name as the libraries take it.
QByteArray MergeLocalPath(const QString& file);
