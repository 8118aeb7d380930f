#pragma once
// The one failure type of the engine and its platform layers: a
// user-readable English message. A run stopped on request is no failure and
// travels as ECancelled, which carries nothing to show.
//
// How failures cross each boundary, one way each:
// - A library call (FFmpeg's negative codes, giflib's error numbers) is turned
//   into EVexoError where it returns, naming the stage, the user's file and the
//   library's own words (AvErrorText, GifErrorString); no code travels further.
// - Within the platform libraries and the engine, failures are raised as
//   EVexoError (RaiseError). What a caller's progress handler throws passes
//   through unchanged, told apart from the callee's own failures.
// - The encoder and the merge, which the engine drives, answer false and keep
//   the message (LastErrorText, OnError); the engine makes it the job's error.
// - Nothing is thrown through C code (FFmpeg's callbacks, the encoder's
//   threads): it is caught there, kept, and raised again once the library
//   has returned to our side.
// - Where "no" is an ordinary answer (can this file be read?) a check returns
//   false or the reason's text instead of raising.
// - Each job of a run ends at its own edge: its failure is posted as the job's
//   message to the window or the command line, a cancel as "stopped"; nothing
//   crosses threads as an exception.
// - The window and the command line show the message naming the file and the
//   reason; the log keeps the technical detail.
#include <QString>

#include <stdexcept>

class EVexoError : public std::runtime_error
{
public:
    explicit EVexoError(const QString& message)
        : std::runtime_error(message.toStdString()), FMessage(message)
    {
    }
    const QString& Message() const { return FMessage; }

private:
    QString FMessage;
};

class ECancelled : public std::exception
{
public:
    const char* what() const noexcept override { return "cancelled"; }
};

[[noreturn]] void RaiseError(const QString& text);
[[noreturn]] void RaiseCancel();
