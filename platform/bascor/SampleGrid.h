#pragma once
// The pixels of a picture that stand for a smaller one: in each direction the
// centres of equal cells over the picture. A picture shrunk through the grid
// looks at these pixels only, so a picture composed at them alone (and not at
// every pixel) shrinks to the same result.
#include <QRect>
#include <QSize>

#include <vector>

class TSampleGrid
{
public:
    // samples: the grid's size, at least 1 x 1 and at most source's size in
    // each direction (so no two samples share a pixel).
    TSampleGrid(const QSize& source, const QSize& samples);

    QSize Size() const { return QSize(static_cast<int>(FXs.size()), static_cast<int>(FYs.size())); }
    // The picture's column of sample column x; its row of sample row y.
    int SourceX(int x) const { return FXs[static_cast<size_t>(x)]; }
    int SourceY(int y) const { return FYs[static_cast<size_t>(y)]; }
    // The block of samples whose pixels lie inside rect (picture coordinates);
    // empty when none does.
    QRect SamplesIn(const QRect& rect) const;

private:
    std::vector<int> FXs;
    std::vector<int> FYs;
};
