/*
 * Turns a corner or centre choice into the logo's top-left pixel in the frame.
 */
#include "LogoPlacement.h"

QPoint LogoPlacement(const TLogoSet& logo, const QSize& frame, const QSize& logoSize)
{
    // Frame width 1920, margin 10 and logo width 200 give 1710.
    const int right = frame.width() - logo.MarginX - logoSize.width();
    const int bottom = frame.height() - logo.MarginY - logoSize.height();
    switch (logo.Position) {
    case LP_TOP_LEFT: return QPoint(logo.MarginX, logo.MarginY);
    case LP_TOP_RIGHT: return QPoint(right, logo.MarginY);
    case LP_BOTTOM_LEFT: return QPoint(logo.MarginX, bottom);
    case LP_BOTTOM_RIGHT: return QPoint(right, bottom);
    // LP_CENTER and any unlisted position come here, where the margins play no part.
    default:
        // Integer division truncates toward zero, as the centre rule asks.
        return QPoint((frame.width() - logoSize.width()) / 2, (frame.height() - logoSize.height()) / 2);
    }
}
