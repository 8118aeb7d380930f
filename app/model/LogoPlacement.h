#pragma once
// Where a logo of its own pixel size goes in an output frame. The logo is never
// scaled; a logo larger than the frame may stand partly outside it.
#include "LogoSet.h"

#include <QPoint>
#include <QSize>

QPoint LogoPlacement(const TLogoSet& logo, const QSize& frame, const QSize& logoSize);
