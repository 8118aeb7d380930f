/*
 * Reads a logo file when the first frame is drawn and blends the picture onto each frame at the
 * place LogoPlacement gives. A failed read leaves FPicture null, so later draws return at once,
 * and the reason stays in FFault.
 */
#include "LogoPainter.h"

#include "Log.h"
#include "LogoPlacement.h"

#include "GPImage.h"

#include <QPainter>

TLogoPainter::TLogoPainter(TLogoSet logo, TLog* log) : FLogo(std::move(logo)), FLog(log) {}

void TLogoPainter::DrawLogo(QPainter& graphic, int w, int h)
{
    // call_once also holds back a second drawing thread until loading has ended, so the test below
    // sees the final picture.
    std::call_once(FLoaded, [this] { LoadPicture(); });
    if (FPicture.isNull())
        return;
    graphic.drawImage(LogoPlacement(FLogo, QSize(w, h), FPicture.size()), FPicture);
}

QString TLogoPainter::Fault() const
{
    return FFault;
}

void TLogoPainter::LoadPicture()
{
    QString reason;
    const QImage picture = ReadGPImage(FLogo.LogoFile, TReadKind::Logo, &reason);
    if (picture.isNull()) {
        FFault = QStringLiteral("The logo \"%1\" could not be read (%2); the run went on without it.")
                     .arg(FLogo.LogoFile, reason);
        if (FLog)
            FLog->LogTimeMsg(QStringLiteral("Logo file cannot be read, frames go without logo: %1 (%2)")
                                 .arg(FLogo.LogoFile, reason));
        return;
    }
    // Premultiplied: the form QPainter blends fastest onto every frame.
    FPicture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
