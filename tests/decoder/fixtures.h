// Pictures for the decoder's tests: one small picture of eight colours in
// every form a user may have it, written by hand or by ImageMagick.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/temp_drive.h"
#include "tools/bmp_writer.h"
#include "tools/picture_forms.h"

namespace decoder_tests {

// 37 x 23 pixels of the eight colours whose channels are 0 or 255, so that
// every format holds them exactly: as 24 bits, and as indexes of 4 bits.
tools::BmpPicture EightColours();
tools::BmpPicture EightColoursIndexed();

// Whether ImageMagick's convert can be run.
bool HaveConvert();
// Runs convert with the arguments, in the drive's folder; false when it fails.
bool Convert(const testing_support::TempDrive& drive, const std::string& args);

// The first bytes of a file, as a damaged copy.
std::vector<uint8_t> Cut(const std::vector<uint8_t>& bytes, size_t keep);

}  // namespace decoder_tests
