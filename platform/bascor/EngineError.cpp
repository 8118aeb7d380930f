/*
 * Throws the engine's two exception types; neither function returns to its caller.
 */
#include "EngineError.h"

void RaiseError(const QString& text)
{
    throw EVexoError(text);
}

void RaiseCancel()
{
    throw ECancelled();
}
