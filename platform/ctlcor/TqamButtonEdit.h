#pragma once
// An edit with a small browse button at its right end.
#include <QWidget>

class QIcon;
class QToolButton;
class TqamEdit;

class TqamButtonEdit : public QWidget
{
    Q_OBJECT
public:
    explicit TqamButtonEdit(QWidget* parent = nullptr);

    TqamEdit* Edit() const { return FEdit; }
    QToolButton* Button() const { return FButton; }
    QString text() const;
    void setText(const QString& text);
    void SetButtonIcon(const QIcon& icon);

protected:
    void resizeEvent(QResizeEvent* event) override;

signals:
    // Like QLineEdit's: on typing and on setText.
    void textChanged(const QString& text);
    void ButtonClick();

private:
    TqamEdit* FEdit;
    QToolButton* FButton;
};
