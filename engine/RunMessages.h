#pragma once
// The messages a run posts to the program and what their two words hold. A
// progress message packs the job's place in the run into its first word;
// PackJobPlace and UnpackJobPlace are the one place that knows how.
//
//   message               first word              second word
//   WM_CONVERT_PROGRESS   job place (packed)      percent of the job, 0..100
//   WM_CONVERT_SUCCESS    job count               job index
//   WM_CONVERT_ERROR      job count               job index; the text is the reason
//   WM_CONVERT_SKIPPED    job count               job index
//   WM_CONVERT_STOPPED    job count               index of the job the run stopped at
//   WM_CONVERT_FINISH     jobs completed          index of the first completed, -1 when none
//
// Every run ends with exactly one WM_CONVERT_FINISH, posted last, whatever
// happened before it.
#include <QtGlobal>

inline constexpr unsigned WM_CONVERT_SUCCESS = 6124;
inline constexpr unsigned WM_CONVERT_ERROR = 6125;
inline constexpr unsigned WM_CONVERT_PROGRESS = 6126;
inline constexpr unsigned WM_CONVERT_FINISH = 6127;
inline constexpr unsigned WM_CONVERT_SKIPPED = 6128;
inline constexpr unsigned WM_CONVERT_STOPPED = 6129;

struct TJobPlace
{
    int Index = 0;  // from 0
    int Count = 0;
};

// Count in the high 16 bits, index in the low 16 bits.
inline qintptr PackJobPlace(int index, int count)
{
    return (static_cast<qintptr>(count & 0xFFFF) << 16) | (index & 0xFFFF);
}

inline TJobPlace UnpackJobPlace(qintptr word)
{
    return {static_cast<int>(word & 0xFFFF), static_cast<int>((word >> 16) & 0xFFFF)};
}
