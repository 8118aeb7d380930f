/*
 * Keeps the quality control enabled exactly when the format box is enabled and its selected format
 * has a quality.
 */
#include "ImageQualityBox.h"

#include "TaskValues.h"

#include <QComboBox>

#include <algorithm>

void EnableQualityForFormat(const QComboBox* format, QWidget* quality)
{
    // No selection gives -1, which is treated as the first format.
    const int index = std::max(format->currentIndex(), 0);
    quality->setEnabled(format->isEnabled() && ImageFormatHasQuality(static_cast<TGPImageType>(index)));
}

void LinkQualityToFormat(QComboBox* format, QWidget* quality)
{
    QObject::connect(format, &QComboBox::currentIndexChanged, quality,
                     [format, quality] { EnableQualityForFormat(format, quality); });
    EnableQualityForFormat(format, quality);
}
