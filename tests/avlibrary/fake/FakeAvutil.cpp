// Stands in for a copy of libavutil of the next major version.
extern "C" {
#include <libavutil/version.h>
}

extern "C" __attribute__((visibility("default"))) unsigned avutil_version()
{
    return (LIBAVUTIL_VERSION_MAJOR + 1u) << 16;
}
