#pragma once
// The picture quality box of the settings dialogs is usable only for a
// picture format that has a quality (JPEG).
class QComboBox;
class QWidget;

// Sets the box for the format shown; call it after loading values silently.
void EnableQualityForFormat(const QComboBox* format, QWidget* quality);
// The same, and again at every change of the format.
void LinkQualityToFormat(QComboBox* format, QWidget* quality);
