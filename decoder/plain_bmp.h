// The BMP files the program shows, read as the handheld shows them, for
// fitting to the screen: 1- and 2-bit pixels as the greys the screen gives
// them, whatever their palette says; 4- and 8-bit pixels by their palette.
#pragma once

#include <string>

#include "decoder/picture_pipeline.h"

namespace decoder {

// An 8-bit sRGB picture of three bands; null, with the reason, when it is over
// the limit or cannot be read. Rows missing from a short file are black.
Picture ReadPlainBmp(const MappedFile& file, std::string& reason);

}  // namespace decoder
