#pragma once
// RGB picture to one yuv420p or yuv444p frame, BT.601 limited range.
#include <QImage>

struct AVFrame;

// bmp is RGB888, BGR888, RGB32 or ARGB32 (any row stride) of the frame's size; frame is
// an allocated yuv420p or yuv444p picture. Returns false when the sizes or formats differ.
bool Bmp2YUV(const QImage& bmp, AVFrame* frame);
