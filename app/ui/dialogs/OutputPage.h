#pragma once
// A page of the output settings dialog. Each page builds and places its own
// controls and keeps them to itself; the dialog loads the pages from a task,
// checks the numbers typed on them and saves them back into the task on OK.
#include "TaskValues.h"

#include <QList>
#include <QWidget>

class TOutputPage : public QWidget
{
    Q_OBJECT

public:
    // A number typed on the page and the range a run can make of it; Box
    // shows it when it is out of range.
    struct TTypedValue
    {
        QWidget* Box;
        QString What;
        TValueRange Range;
        int Value;
        QString Unit;
    };

    using QWidget::QWidget;

    // Its controls in the order Tab goes through them.
    virtual QList<QWidget*> KeyboardOrder() const = 0;
    // The numbers to check before the page is saved; none by default.
    virtual QList<TTypedValue> TypedValues() const { return {}; }
};
