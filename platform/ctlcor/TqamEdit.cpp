#include "TqamEdit.h"

#include <QLocale>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

TqamEdit::TqamEdit(QWidget* parent)
    : QLineEdit(parent)
{
}

void TqamEdit::SetDataType(TDataType type)
{
    FDataType = type;
    delete validator();
    switch (type) {
    case dtString:
        setValidator(nullptr);
        return;
    case dtInteger:
        setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d{0,9}")), this));
        break;
    case dtNumber:
        // A point or a comma as the decimal mark: both are read back.
        setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d{0,12}([.,]\\d{0,9})?")), this));
        break;
    }
    // Text typed before the type was set may no longer fit it.
    int pos = 0;
    QString current = text();
    if (validator()->validate(current, pos) == QValidator::Invalid)
        clear();
}

int TqamEdit::AsInteger(int fallback) const
{
    bool ok = false;
    const int value = text().trimmed().toInt(&ok);
    return ok ? value : fallback;
}

double TqamEdit::AsNumber(double fallback) const
{
    QString t = text().trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = t.toDouble(&ok);
    return ok ? value : fallback;
}
