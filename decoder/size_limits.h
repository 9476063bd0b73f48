// The largest pictures that are made into BMP files, for the decoder and the
// page alike.
#pragma once

#include <cstdint>
#include <string>

namespace decoder {

// Pictures larger than this are refused before they are decoded: 64 million
// pixels, so that a made BMP stays within 192 MB, and 65,535 on a side, so
// that a picture of a few columns and millions of rows takes no minutes.
constexpr uint64_t MaxPixels = 64ull << 20;
constexpr uint64_t MaxSide = 65535;

// Why a picture of that size is refused; empty when it is not.
std::string OverLimit(uint64_t width, uint64_t height);

}  // namespace decoder
