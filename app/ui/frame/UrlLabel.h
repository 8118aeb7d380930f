#pragma once
// A web link: underlined text that opens its address (which may differ from
// the text shown) through the prompts when clicked or, focused, on Enter or
// Space.
#include <QLabel>

class TUrlLabel : public QLabel
{
    Q_OBJECT

public:
    explicit TUrlLabel(QWidget* parent = nullptr);

    void SetUrl(const QString& url) { FUrl = url; }
    const QString& Url() const { return FUrl; }

signals:
    void Clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Open();

    QString FUrl;
};
