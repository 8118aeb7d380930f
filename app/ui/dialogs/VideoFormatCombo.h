#pragma once
// The video format choice of the settings panel and both settings dialogs:
// the offered formats the program supports, as "<name> (*<ext>)", each item
// carrying its format number.
#include "Ffvclutils.h"

class QComboBox;

// Lists the formats; selects the first silently.
void FillVideoFormatCombo(QComboBox* combo);
// Silently selects the first item of that format; nothing when none has it.
void SelectVideoFormat(QComboBox* combo, TVideoFormat format);
// The format of the selected item; VF_NONE when none is selected.
TVideoFormat GetSelectedVideoFormat(const QComboBox* combo);
