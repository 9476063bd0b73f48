/*
 * Turns a BmpPicture into the bytes of a BMP file. EncodeBmp appends the 14-byte file header, the
 * info header, the palette and then the rows, for which EncodeRow asks the picture's pixel
 * function column by column. Sizes are worked out first, because the headers state them ahead of
 * the data they describe. Numbers are stored low byte first.
 */
#include "tools/bmp_writer.h"

#include <fstream>

namespace tools {

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Rows are padded to whole groups of four bytes: 5 pixels of 24 bits make 120 bits, (120 + 31) /
// 32 = 4 groups, so 16 bytes.
uint32_t RowBytes(const BmpPicture& p) { return ((static_cast<uint32_t>(p.width) * p.bits + 31) / 32) * 4; }

// One row's bytes: pixels packed from the high bits, leftmost first.
std::vector<uint8_t> EncodeRow(const BmpPicture& p, int32_t y) {
  std::vector<uint8_t> row(RowBytes(p), 0);
  for (int32_t x = 0; x < p.width; ++x) {
    uint32_t v = p.pixel(x, y);
    if (p.bits >= 8) {
      size_t at = static_cast<size_t>(x) * p.bits / 8;
      // Low byte first turns 0xRRGGBB into blue, green, red.
      for (int b = 0; b < p.bits / 8; ++b) row[at + b] = static_cast<uint8_t>(v >> (8 * b));
    } else {
      size_t bit = static_cast<size_t>(x) * p.bits;
      // At 2 bits a pixel, x = 1 starts at bit 2, so its shift is 8 - 2 - 2 = 4.
      int shift = 8 - p.bits - static_cast<int>(bit % 8);
      row[bit / 8] |= static_cast<uint8_t>((v & ((1u << p.bits) - 1)) << shift);
    }
  }
  return row;
}

}  // namespace

std::vector<uint8_t> EncodeBmp(const BmpPicture& p) {
  uint32_t paletteBytes = static_cast<uint32_t>(p.palette.size()) * 4;
  uint32_t offBits = 14 + p.infoSize + paletteBytes;
  uint32_t imageBytes = RowBytes(p) * static_cast<uint32_t>(p.height);
  std::vector<uint8_t> out;
  out.reserve(offBits + imageBytes);
  out.push_back('B');
  out.push_back('M');
  Put32(out, offBits + imageBytes);
  Put32(out, 0);
  Put32(out, offBits);
  Put32(out, p.infoSize);
  Put32(out, static_cast<uint32_t>(p.width));
  Put32(out, static_cast<uint32_t>(p.topDown ? -p.height : p.height));
  Put16(out, 1);
  Put16(out, p.bits);
  Put32(out, p.compression);
  Put32(out, imageBytes);
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, static_cast<uint32_t>(p.palette.size()));
  Put32(out, 0);
  if (p.infoSize > 40) {  // the colour masks and colour space of the larger headers
    // Must come before the palette is appended, as it sets the length to the end of the header;
    // the added fields are 0 but for the colour space at offset 56.
    out.resize(14 + p.infoSize, 0);
    const uint32_t sRgb = 0x73524742;  // "sRGB"
    for (int b = 0; b < 4; ++b) out[14 + 56 + b] = static_cast<uint8_t>(sRgb >> (8 * b));
  }
  for (uint32_t rgb : p.palette) {
    out.push_back(static_cast<uint8_t>(rgb));
    out.push_back(static_cast<uint8_t>(rgb >> 8));
    out.push_back(static_cast<uint8_t>(rgb >> 16));
    out.push_back(0);
  }
  for (int32_t k = 0; k < p.height; ++k) {
    // With height 3 and topDown false, k = 0, 1, 2 takes rows 2, 1, 0.
    std::vector<uint8_t> row = EncodeRow(p, p.topDown ? k : p.height - 1 - k);
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

std::vector<uint32_t> GreyPalette(int n) {
  std::vector<uint32_t> palette;
  for (int i = 0; i < n; ++i) {
    // Four greys come out as 0, 85, 170, 255; a single one is set to 0 apart, as n - 1 would
    // divide by zero.
    uint32_t g = n == 1 ? 0 : static_cast<uint32_t>(255 * i / (n - 1));
    palette.push_back(g << 16 | g << 8 | g);
  }
  return palette;
}

}  // namespace tools
