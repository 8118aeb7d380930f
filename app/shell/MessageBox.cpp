/*
 * Shows notices and questions through one replaceable object, kept in a function-local static that
 * stays empty until the first request fills it with the Qt implementation. That implementation
 * asks before each box whether windows reach a screen, so that a run without one never blocks in a
 * modal loop.
 */
#include "MessageBox.h"

#include <QGuiApplication>
#include <QMessageBox>

#include <cstdio>

bool CanShowWindows()
{
    // The cast is null without an application object or with a plain QCoreApplication, so console
    // programs count as having no screen.
    const QString platform = QGuiApplication::platformName();
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && platform != QLatin1String("offscreen")
        && platform != QLatin1String("minimal");
}

namespace {

QMessageBox::Icon BoxIcon(TMsgIcon icon)
{
    switch (icon) {
    case TMsgIcon::Information:
        return QMessageBox::Information;
    case TMsgIcon::Warning:
        return QMessageBox::Warning;
    case TMsgIcon::Error:
        return QMessageBox::Critical;
    case TMsgIcon::Question:
        return QMessageBox::Question;
    case TMsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

class TQtMessageBoxes : public IMessageBoxes
{
public:
    void ShowMessage(const QString& text, const QString& caption, TMsgIcon icon) override
    {
        if (!CanShowWindows()) {
            std::fprintf(stderr, "%s: %s\n", qUtf8Printable(caption), qUtf8Printable(text));
            return;
        }
        QMessageBox box(BoxIcon(icon), caption, text, QMessageBox::Ok);
        box.exec();
    }

    bool AskYesNo(const QString& text, const QString& caption) override
    {
        if (!CanShowWindows())
            return false;
        return QMessageBox::question(nullptr, caption, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    }
};

std::unique_ptr<IMessageBoxes>& Boxes()
{
    static std::unique_ptr<IMessageBoxes> boxes;
    return boxes;
}

} // namespace

IMessageBoxes& MessageBoxes()
{
    if (!Boxes())
        Boxes() = std::make_unique<TQtMessageBoxes>();
    return *Boxes();
}

void SetMessageBoxes(std::unique_ptr<IMessageBoxes> boxes)
{
    // The previous object is destroyed here, so no reference got from MessageBoxes() may be kept
    // across this call.
    Boxes() = std::move(boxes);
}
