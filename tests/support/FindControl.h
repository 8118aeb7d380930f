#pragma once
// A control a window part keeps to itself, found by its object name, for
// tests that look at it as the user would; a missing one fails the test.
#include <QObject>
#include <QString>

#include <gtest/gtest.h>

template <class T>
T* FindControl(const QObject* part, const char* name)
{
    T* control = part ? part->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    if (!control)
        ADD_FAILURE() << "no control named " << name;
    return control;
}
