#include "SampleGrid.h"

#include <algorithm>

namespace {
// Coordinates of the centres of count equal cells over length.
std::vector<int> CellCentres(int length, int count)
{
    std::vector<int> centres(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        centres[static_cast<size_t>(i)] = static_cast<int>((2LL * i + 1) * length / (2LL * count));
    return centres;
}

// The first and one past the last of the ascending centres within [from, to).
std::pair<int, int> CentresWithin(const std::vector<int>& centres, int from, int to)
{
    const auto first = std::lower_bound(centres.begin(), centres.end(), from);
    const auto last = std::lower_bound(first, centres.end(), to);
    return {static_cast<int>(first - centres.begin()), static_cast<int>(last - centres.begin())};
}
} // namespace

TSampleGrid::TSampleGrid(const QSize& source, const QSize& samples)
    : FXs(CellCentres(source.width(), samples.width())), FYs(CellCentres(source.height(), samples.height()))
{
}

QRect TSampleGrid::SamplesIn(const QRect& rect) const
{
    if (rect.isEmpty())
        return {};
    const auto [left, right] = CentresWithin(FXs, rect.left(), rect.left() + rect.width());
    const auto [top, bottom] = CentresWithin(FYs, rect.top(), rect.top() + rect.height());
    return QRect(left, top, right - left, bottom - top);
}
