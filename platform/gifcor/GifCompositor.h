#pragma once
// The GIF frame compositor: frames drawn one after another into one picture
// of the logical screen, each through its transparency mask, with the
// disposal of the frame before applied first (so a frame still shows in its
// own picture). Optionally it keeps a coverage mask, 1 where nothing has
// been drawn or a disposal cleared the screen again, for pictures with alpha.
// The converter, the picture files and the window's animation all draw
// through it.
#include "ByteMask.h"
#include "SampleGrid.h"

#include <QImage>

#include <optional>

class TGIFImage;
class TGIFSubImage;

class TGifCompositor
{
public:
    TGifCompositor(TGIFImage& gif, QRgb background, bool withCoverage);
    // Composes at the grid's samples of the screen only (Picture() has the
    // grid's size), without coverage, through DecodeAndCompose: a picture to
    // be shrunk through the grid for a window costs a fraction of the screen.
    TGifCompositor(TGIFImage& gif, QRgb background, const TSampleGrid& grid);

    // The background again, nothing drawn.
    void Restart();
    // Composes frame index, which comes after the last one composed (frames
    // in between are taken to have drawn nothing). pixels and mask are the
    // frame's decoded picture (Width x Height) and transparency mask (nullptr:
    // opaque); a frame with nothing on the screen, or null pixels (a frame
    // that could not be decoded), draws nothing but its place is still taken,
    // so the frame before it is disposed of.
    void Compose(int index, const QImage& pixels, const TByteMask* mask);
    // Composes frame index as Compose does, its pixels decoded straight into
    // the picture; for a compositor without coverage. A damaged frame raises
    // EVexoError with its place taken and nothing of it drawn.
    void DecodeAndCompose(int index);
    // Composes frame index decoding frames on the calling thread, from the
    // nearest frame that needs nothing before it (FindPriorFullImage), or
    // from where the composition stands when that is nearer. The frames stay
    // decoded; a damaged one raises EVexoError.
    void ComposeTo(int index);

    // Index of the last frame composed; -1 when none.
    int Current() const { return FCurrent; }
    const QImage& Picture() const { return FPicture; }
    // Empty without coverage.
    const TByteMask& Coverage() const { return FCoverage; }

private:
    // Disposes of the current frame and makes index the current one; false
    // when index has nothing on the screen.
    bool TakePlace(int index);
    void DisposeCurrent();
    void Clear(const QRect& rect);
    // A rectangle of the screen in the picture's coordinates.
    QRect Place(const QRect& rect) const;

    TGIFImage& FGif;
    QRgb FBackground;
    bool FWithCoverage;
    std::optional<TSampleGrid> FGrid;
    QImage FPicture;
    TByteMask FCoverage;
    int FCurrent = -1;
    // What a restore-to-previous frame covered before it was drawn: its
    // place's pixels and the whole coverage mask.
    QImage FPreviousPixels;
    TByteMask FPreviousMask;
};

// Draws a frame into a composition: through its mask when it has one, else
// opaquely. The coverage mask, when given, follows: an opaque frame covers
// the whole screen (the picture has no background left to show through), a
// transparent one leaves background only where it is transparent itself.
void DrawSubImage(QImage& bmp, TByteMask* mask, const QImage& subBmp, const TByteMask* subMask,
                  const TGIFSubImage& subImage);
// The frame from which composing onto the background gives frame index's
// picture, as composing from frame 0 does; 0 when none later does.
int FindPriorFullImage(TGIFImage& gif, int index);
