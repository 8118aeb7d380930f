#pragma once
// A line edit with a data type: integer and number edits take only what can
// become such a value while the user types.
#include <QLineEdit>

class TqamEdit : public QLineEdit
{
    Q_OBJECT
public:
    enum TDataType { dtString, dtInteger, dtNumber };

    explicit TqamEdit(QWidget* parent = nullptr);

    void SetDataType(TDataType type);
    TDataType DataType() const { return FDataType; }

    // The text as a number; fallback when it is empty or no number.
    int AsInteger(int fallback = 0) const;
    double AsNumber(double fallback = 0.0) const;

private:
    TDataType FDataType = dtString;
};
