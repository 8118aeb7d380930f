#pragma once
// The logo watermark of one conversion run. The run's frame-drawing callback
// holds it, so a later run never frees a picture an earlier worker may still
// be drawing with: each run has its own, gone with the last callback that
// uses it.
#include "LogoSet.h"

#include <QImage>

#include <mutex>

class QPainter;
class TLog;

class TLogoPainter
{
public:
    // log: where an unreadable logo file is reported; may be nullptr.
    TLogoPainter(TLogoSet logo, TLog* log);

    // Draws the logo onto a w x h frame at its place. The file is read on the
    // first call (on the worker) and kept for the rest of the run; a file that
    // cannot be read leaves every frame without logo and is logged once.
    void DrawLogo(QPainter& graphic, int w, int h);
    // Why the logo was left out, naming its file, in the user's words; empty
    // while it has not been read or when it was drawn. Asked once the run's
    // frames are drawn.
    QString Fault() const;

private:
    void LoadPicture();

    const TLogoSet FLogo;
    TLog* FLog;
    std::once_flag FLoaded;
    QImage FPicture;
    QString FFault;
};
