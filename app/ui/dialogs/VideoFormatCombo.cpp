/*
 * Fills a format drop-down and reads or sets its choice by the format number stored as item data,
 * so captions and item order can change without affecting the lookups.
 */
#include "VideoFormatCombo.h"

#include "CvTask.h"
#include "OfferedFormats.h"

#include <QComboBox>
#include <QSignalBlocker>

void FillVideoFormatCombo(QComboBox* combo)
{
    const QSignalBlocker quiet(combo);
    combo->clear();
    for (const TVideoFormatInfo& info : OfferedFormatList()) {
        if (IsSupportedFormat(info.Format))
            combo->addItem(VideoFormatCaption(info.Format), QVariant(int(info.Format)));
    }
    // Index -1 leaves nothing selected when no format is supported; GetSelectedVideoFormat then
    // returns VF_NONE.
    combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
}

void SelectVideoFormat(QComboBox* combo, TVideoFormat format)
{
    const int index = combo->findData(QVariant(int(format)));
    if (index < 0)
        return;
    const QSignalBlocker quiet(combo);
    combo->setCurrentIndex(index);
}

TVideoFormat GetSelectedVideoFormat(const QComboBox* combo)
{
    const QVariant data = combo->currentData();
    return data.isValid() ? TVideoFormat(data.toInt()) : VF_NONE;
}
