#include "LogoPainter.h"

#include "Log.h"
#include "LogoPlacement.h"

#include <QImageReader>
#include <QPainter>

TLogoPainter::TLogoPainter(TLogoSet logo, TLog* log) : FLogo(std::move(logo)), FLog(log) {}

void TLogoPainter::DrawLogo(QPainter& graphic, int w, int h)
{
    std::call_once(FLoaded, [this] { LoadPicture(); });
    if (FPicture.isNull())
        return;
    graphic.drawImage(LogoPlacement(FLogo, QSize(w, h), FPicture.size()), FPicture);
}

void TLogoPainter::LoadPicture()
{
    QImageReader reader(FLogo.LogoFile);
    reader.setAutoTransform(true);
    QImage picture = reader.read();
    if (picture.isNull()) {
        if (FLog)
            FLog->LogTimeMsg(QStringLiteral("Logo file cannot be read, frames go without logo: %1 (%2)")
                                 .arg(FLogo.LogoFile, reader.errorString()));
        return;
    }
    // Premultiplied: the form QPainter blends fastest onto every frame.
    FPicture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
