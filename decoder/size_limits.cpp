/*
 * Tests the pixel count before the sides, so a picture over both limits is refused for its count;
 * 8192 x 8192, exactly 64 << 20, passes.
 */
#include "decoder/size_limits.h"

namespace decoder {

std::string OverLimit(uint64_t width, uint64_t height) {
  std::string size = "the picture is " + std::to_string(width) + " x " + std::to_string(height) + " pixels, ";
  if (width * height > MaxPixels) return size + "over the limit of 64 million";
  if (width > MaxSide || height > MaxSide) return size + "over the limit of 65535 on a side";
  return "";
}

}  // namespace decoder
