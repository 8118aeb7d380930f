#pragma once
// What the installer leaves for the program: the installation identifier
// "insguid" of the file-type key "Vexo.ProjFile", read from the system-wide
// settings (Vexo/Vexo.ProjFile.conf in the first XDG config folder,
// /etc/xdg by default).
#include <QString>

// Empty when the value or the file is missing.
QString ReadInstallGUID();
