/*
 * Turns one still picture into a video or into a single redrawn picture file. Both ways stretch
 * the picture over a black canvas and then let the drawing hook, when set, paint on top. For a
 * video the output size must be fixed before the first frame is drawn, because FFDrawFrame
 * stretches the picture once to that size and reuses the result for later frames.
 */
#include "Image2Video.h"

#include "BasUtils.h"
#include "GPImage.h"
#include "PartFile.h"

#include <QPainter>

#include <cmath>

namespace {
// Draws picture stretched over a w x h canvas of the canvas' initial colour, black.
QImage StretchOntoCanvas(const QImage& picture, int w, int h)
{
    // This format has no alpha, so transparent parts of the picture come out black. Proportions
    // are not kept: 400 x 300 drawn on 800 x 800 grows 2 times across and about 2.67 times down.
    QImage canvas(w, h, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(0, 0, w, h), picture);
    return canvas;
}
} // namespace

int TImage2Video::VideoFrameCount()
{
    if (FConvertFlag.FLoopDuration > 0)
        return DurationFrameCount();
    return 1;
}

int TImage2Video::FFDrawFrame(QImage& dc, int n)
{
    // Frames count from 1: with a single frame, n = 1 is drawn and n = 2 returns -1.
    if (n > VideoFrameCount())
        return -1;
    // Every frame starts from the same picture, so a transparent picture does
    // not build up over the previous frame.
    if (FStretched.isNull())
        FStretched = StretchOntoCanvas(LoadGPImage(FConvertFlag.FInputFile), FOutWidth, FOutHeight);
    // The hook paints on this copy, so its drawing on one frame does not reach the next.
    dc = FStretched.copy();
    if (FConfigFlag.FOnCustomDraw) {
        QPainter painter(&dc);
        // The hook counts frames from 0, hence n - 1.
        FConfigFlag.FOnCustomDraw(&painter, FOutWidth, FOutHeight, n - 1, VideoFrameCount());
    }
    return 0;
}

void TImage2Video::WarnWhenCutShort() const
{
    if (GPImageCutShort(FConvertFlag.FInputFile))
        LogOut("The picture file was cut short; its missing part stays blank: " + FConvertFlag.FInputFile);
}

void TImage2Video::ConvertToVideo()
{
    LogOut("");
    LogOut("Start convert file to video: " + FConvertFlag.FInputFile);
    WarnWhenCutShort();
    CreateOutputFolder(ExtractFilePath(FConvertFlag.FOutputFile));
    if (FConvertFlag.FKeepOrigSize) {
        const QSize size = GPImageSize(FConvertFlag.FInputFile);
        FImageWidth = size.width();
        FImageHeight = size.height();
        SetOutputSize(FImageWidth, FImageHeight);
    } else {
        SetOutputSize(FConvertFlag.FVideoConfig.Width, FConvertFlag.FVideoConfig.Height);
    }
    EncodeAndMerge(false);
}

void TImage2Video::ConvertToImageSerial()
{
    LogOut("");
    LogOut("Start extract image serial: " + FConvertFlag.FInputFile);
    WarnWhenCutShort();
    CreateOutputFolder(FConvertFlag.FOutputFile);
    const TGPImageType type = FConvertFlag.FImageFormat;
    const QString ext = type == gpitBmp ? ".bmp" : type == gpitPng ? ".png" : ".jpg";
    const QSize size = GPImageSize(FConvertFlag.FInputFile);
    FImageWidth = size.width();
    FImageHeight = size.height();
    // No separator is added here: "out/" with prefix "img" and type PNG gives "out/img1.png",
    // while "out" would give "outimg1.png".
    const QString outFile = FConvertFlag.FOutputFile + FConvertFlag.FFilePrefix + QString::asprintf("%d", 1) + ext;
    RefuseOverwritingInput(FConvertFlag.FInputFile, outFile);
    GPDrawImageToFile(FConvertFlag.FInputFile, outFile, FImageWidth, FImageHeight);
    PostProgressMessage(100);
    PostSuccessMessage();
}

void TImage2Video::GPDrawImageToFile(const QString& inFile, const QString& outFile, int w, int h)
{
    QImage canvas = StretchOntoCanvas(LoadGPImage(inFile), w, h);
    if (FConfigFlag.FOnCustomDraw) {
        QPainter painter(&canvas);
        FConfigFlag.FOnCustomDraw(&painter, w, h, 0, 1);
    }
    // The picture appears under its name only once complete.
    TPartFile::WriteInPlace(outFile, [&](const QString& path) {
        SaveGPImage(canvas, path, FConvertFlag.FImageFormat, FConvertFlag.FImageQuality, outFile);
    });
}
