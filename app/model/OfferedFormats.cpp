/*
 * Picks the catalogue records named by OFFERED_VFS, in that order, into a static list on the first
 * call; later calls return the same list.
 */
#include "OfferedFormats.h"

const std::vector<TVideoFormatInfo>& OfferedFormatList()
{
    static const std::vector<TVideoFormatInfo> list = [] {
        std::vector<TVideoFormatInfo> formats;
        formats.reserve(OFFERED_VFS.size());
        for (const TVideoFormat format : OFFERED_VFS)
            formats.push_back(ALL_VFS[format]);
        return formats;
    }();
    return list;
}

int OfferedFormats()
{
    return static_cast<int>(OfferedFormatList().size());
}
