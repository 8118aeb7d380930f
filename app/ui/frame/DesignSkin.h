#pragma once
// The design-time pictures compiled into the program (DesignSkin.qrc): the
// default skin under ":/skin/<skin file name>", the format icons under
// ":/video/<file>", the task list's row icons under ":/rows/<index>.png", the
// program icon under ":/icons/vexo-<size>.png" and a folder glyph. A form
// loads the skin pictures from DesignSkinDir() first and then the skin
// folder's files over them, so a missing or partial skin folder still gives a
// usable window.
//
// The resource sits in a static library, where nothing would pull it into the
// program: every function here registers it on first use, so ask for the
// names through them rather than spelling ":/skin/" out.
#include <QString>

// Registers the compiled pictures; safe to call more than once.
void InitDesignSkin();

// ":/skin/"
QString DesignSkinDir();
// ":/video/", the format icons by the names of the program's resource/Video/ folder.
QString DesignVideoIconDir();

// The row icon of the task list by its image index (0 converting, 1 failed,
// 2 done, 3 GIF, 4 BMP, 5 JPEG, 6 PNG); "" for any other index.
QString RowIconResource(int index);

// The program icon of the given size (16, 32, 48, 64, 128 or 256 pixels).
QString ProgramIconResource(int size);

// The 16-pixel folder glyph of the output folder's browse button.
QString FolderIconResource();
