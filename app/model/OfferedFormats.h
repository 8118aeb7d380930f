#pragma once
// The output formats the program offers, in the order its format choice lists
// them: copies of the catalogue's records, built once per process.
#include "Ffvclutils.h"

#include <vector>

// Builds the list on first use; returns its length.
int OfferedFormats();
const std::vector<TVideoFormatInfo>& OfferedFormatList();
