#pragma once
// The one failure type of the engine and its platform layers: a
// user-readable English message. A run stopped on request is no failure and
// travels as ECancelled, which carries nothing to show.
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
