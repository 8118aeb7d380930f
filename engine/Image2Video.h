#pragma once
// Still pictures: a video showing the picture for a duration (or one frame),
// or one re-drawn copy of the picture in image-sequence mode.
#include "BaseImage2Video.h"

class TImage2Video : public TBaseImage2Video
{
public:
    using TBaseImage2Video::TBaseImage2Video;

    int FFDrawFrame(QImage& dc, int n) override;
    int VideoFrameCount() override;
    void ConvertToImageSerial() override;
    void ConvertToVideo() override;

    // Re-draws inFile at w x h with the drawing hook and saves outFile.
    void GPDrawImageToFile(const QString& inFile, const QString& outFile, int w, int h);

private:
    // Logs that the input ends before its picture does; it converts all the same.
    void WarnWhenCutShort() const;

    int FImageWidth = 0;
    int FImageHeight = 0;
    // The picture stretched to the output size, drawn once.
    QImage FStretched;
};
