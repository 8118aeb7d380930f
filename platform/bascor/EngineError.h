#pragma once
// The one exception type of the engine and its platform layers: a
// user-readable English message.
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

[[noreturn]] void RaiseError(const QString& text);
