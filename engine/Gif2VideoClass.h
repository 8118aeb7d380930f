#pragma once
// The conversion engine: job records, the worker thread and the converters.
#include "BaseImage2Video.h"
#include "ConvertThreadV.h"
#include "ConvertTypes.h"
#include "Gif2Video.h"
#include "Image2Video.h"
