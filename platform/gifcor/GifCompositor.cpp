/*
 * Keeps one running picture of the animation and moves it forward frame by frame, on the whole
 * screen or only at a grid's samples. Composing a frame goes through TakePlace, which undoes the
 * frame before it, saves what a restore-to-previous frame is about to cover, and only then lets
 * the pixels be drawn. FCurrent links the calls: indexes must rise from one call to the next, and
 * ComposeTo gets back to an earlier frame by restarting.
 */
#include "GifCompositor.h"

#include "GIFImage.h"
#include "RasterUtils.h"

#include <algorithm>

TGifCompositor::TGifCompositor(TGIFImage& gif, QRgb background, bool withCoverage)
    : FGif(gif), FBackground(background), FWithCoverage(withCoverage),
      FPicture(gif.Width(), gif.Height(), QImage::Format_RGB32)
{
    if (FWithCoverage)
        FCoverage = TByteMask(gif.Width(), gif.Height(), 1);
    // QImage allocates its pixels without filling them, so the picture is undefined until this
    // call. It comes after the mask is allocated because Clear fills that too.
    Restart();
}

TGifCompositor::TGifCompositor(TGIFImage& gif, QRgb background, const TSampleGrid& grid)
    : FGif(gif), FBackground(background), FWithCoverage(false), FGrid(grid),
      FPicture(grid.Size(), QImage::Format_RGB32)
{
    Restart();
}

QRect TGifCompositor::Place(const QRect& rect) const
{
    return FGrid ? FGrid->SamplesIn(rect) : rect;
}

void TGifCompositor::Restart()
{
    // With no current frame, the next TakePlace disposes of nothing; an old index here would clear
    // or restore a place on the fresh background.
    FCurrent = -1;
    FPreviousPixels = QImage();
    Clear(FPicture.rect());
}

void TGifCompositor::Clear(const QRect& rect)
{
    ScanLineFillBmpBit24(FPicture, rect, FBackground);
    if (FWithCoverage)
        ScanLineFillBmpBit1(FCoverage, rect, 1);
}

void TGifCompositor::DisposeCurrent()
{
    if (FCurrent < 0)
        return;
    const TGIFSubImage& sub = FGif.Images(FCurrent);
    // Disposal 2 clears the frame's place and 3 puts back the saved pixels; with other values the
    // frame stays as drawn. The saved picture is null when the frame was off the screen or between
    // the samples.
    if (sub.DisposalEx() == 2) {
        Clear(Place(sub.BoundsRect()));
    } else if (sub.DisposalEx() == 3 && !FPreviousPixels.isNull()) {
        const QRect place = Place(sub.BoundsRect());
        BmpBitBlt24(FPicture, place.left(), place.top(), FPreviousPixels);
        if (FWithCoverage)
            FCoverage = FPreviousMask;
    }
    FPreviousPixels = QImage();
}

bool TGifCompositor::TakePlace(int index)
{
    // Must run before FCurrent changes, since it reads the old index, and before the copy below,
    // which has to show the screen after that disposal.
    DisposeCurrent();
    FCurrent = index;
    const TGIFSubImage& sub = FGif.Images(index);
    if (!sub.OnScreen())
        return false;
    // (A frame between the samples has nothing to put back.)
    if (sub.DisposalEx() == 3 && !Place(sub.BoundsRect()).isEmpty()) {
        FPreviousPixels = CopyBlock24(FPicture, Place(sub.BoundsRect()));
        // Whole: an opaque frame covers the whole mask, not just its place.
        if (FWithCoverage)
            FPreviousMask = FCoverage;
    }
    return true;
}

void TGifCompositor::Compose(int index, const QImage& pixels, const TByteMask* mask)
{
    Q_ASSERT(!FGrid); // the frame's pixels are the screen's
    if (TakePlace(index) && !pixels.isNull())
        DrawSubImage(FPicture, FWithCoverage ? &FCoverage : nullptr, pixels, mask, FGif.Images(index));
}

void TGifCompositor::DecodeAndCompose(int index)
{
    Q_ASSERT(!FWithCoverage); // the coverage would need the frame's mask
    if (!TakePlace(index))
        return;
    if (FGrid)
        FGif.Images(index).DrawSampledInto(FPicture, *FGrid);
    else
        FGif.Images(index).DrawInto(FPicture);
}

void TGifCompositor::ComposeTo(int index)
{
    const int start = FindPriorFullImage(FGif, index);
    // With frame 4 current and index 9, a start of 7 restarts and composes 7 to 9, while a start
    // of 3 goes on from 5. Asking for the current frame again composes nothing.
    int next = FCurrent + 1;
    if (index < FCurrent || start > FCurrent) {
        Restart();
        next = start;
    }
    for (int i = next; i <= index; ++i) {
        TGIFSubImage& sub = FGif.Images(i);
        // The frame is read before Compose takes its place, so an exception here leaves FCurrent
        // on the last frame that was composed.
        const QImage& pixels = sub.Bitmap();
        Compose(i, pixels, sub.Mask());
    }
}

void DrawSubImage(QImage& bmp, TByteMask* mask, const QImage& subBmp, const TByteMask* subMask,
                  const TGIFSubImage& subImage)
{
    if (!subMask) {
        BmpBitBlt24(bmp, subImage.Left(), subImage.Top(), subBmp);
        if (mask)
            mask->Fill(0);
        return;
    }
    TransparentBltBmp24(bmp, subImage.Left(), subImage.Top(), subBmp, *subMask);
    if (mask)
        BmpBitBlt1And(*mask, subImage.Left(), subImage.Top(), *subMask);
}

int FindPriorFullImage(TGIFImage& gif, int index)
{
    const auto coversScreen = [&gif](TGIFSubImage& sub) {
        return sub.Left() == 0 && sub.Top() == 0 && sub.Width() == gif.Width() && sub.Height() == gif.Height();
    };
    for (int k = std::min(index, gif.Count() - 1); k >= 1; --k) {
        TGIFSubImage& sub = gif.Images(k);
        // A frame restored to what was before it hands that on to the frames
        // after it, so composing cannot start there for a later frame.
        if (!coversScreen(sub) || (k < index && sub.DisposalEx() == 3))
            continue;
        TGIFSubImage& prior = gif.Images(k - 1);
        // An opaque full-screen frame hides all that came before. A transparent one shows what is
        // beneath, so it qualifies only when the frame before it clears the whole screen.
        if (!sub.Transparent() || (coversScreen(prior) && prior.DisposalEx() == 2))
            return k;
    }
    return 0;
}
