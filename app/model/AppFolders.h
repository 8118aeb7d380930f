#pragma once
// Per-user folders of the program, from the build-time product settings.
#include <QString>

// The user's data folder (XDG_DATA_HOME, ~/.local/share) + maker folder +
// product folder, ending with "/"; without the maker folder when its name is
// empty.
QString AppDataDir();
