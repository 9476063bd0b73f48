/*
 * Builds the test pictures from one formula, so that the 24-bit and the indexed form show the same
 * pixels, and runs convert through the shell.
 */
#include "tests/decoder/fixtures.h"

#include <algorithm>
#include <cstdlib>

namespace decoder_tests {

namespace {

const std::vector<uint32_t> Colours = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF,
                                       0xFFFF00, 0x00FFFF, 0xFF00FF, 0xFFFFFF};

// For x and y from 0 up the result is 0 to 7, a valid index into Colours: (7, 4) gives 2 + 2 + 3 =
// 7, white.
uint32_t IndexAt(int32_t x, int32_t y) { return static_cast<uint32_t>((x / 3 + y / 2 + (x * y) % 5) % 8); }

}  // namespace

tools::BmpPicture EightColours() {
  tools::BmpPicture p;
  p.width = 37;
  p.height = 23;
  p.bits = 24;
  p.pixel = [](int32_t x, int32_t y) { return Colours[IndexAt(x, y)]; };
  return p;
}

tools::BmpPicture EightColoursIndexed() {
  tools::BmpPicture p = EightColours();
  p.bits = 4;
  p.palette = Colours;
  p.pixel = IndexAt;
  return p;
}

bool HaveConvert() { return std::system("command -v convert >/dev/null 2>&1") == 0; }

bool Convert(const testing_support::TempDrive& drive, const std::string& args) {
  // The arguments reach the shell as they are, so callers quote what needs it.
  std::string command = "cd '" + drive.path().string() + "' && convert " + args + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

std::vector<uint8_t> Cut(const std::vector<uint8_t>& bytes, size_t keep) {
  return std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(std::min(keep, bytes.size())));
}

}  // namespace decoder_tests
