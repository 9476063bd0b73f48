/*
 * Encodes pictures as complete BMP and PNG files in memory. For a BMP, the picture's pixel
 * function is called position by position from the bottom row up to build the body, and the
 * headers are put before it afterwards, since they hold its length. A PNG is built from chunks,
 * the pixel data being compressed in form only. BMP numbers go low byte first and PNG numbers high
 * byte first, so the two writers of integers must not be exchanged.
 */
#include "tools/picture_forms.h"

namespace tools {

namespace {

// Appends the low bytes of v, lowest first: 0x1234 in 2 bytes gives 34 12. Higher bytes are
// dropped, and bytes may be at most 4.
void Put(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int b = 0; b < bytes; ++b) out.push_back(static_cast<uint8_t>(v >> (8 * b)));
}

// A 40-byte-header file of an encoded body, with palette or masks before it.
std::vector<uint8_t> Wrap(const BmpPicture& p, uint16_t bits, uint32_t compression,
                          const std::vector<uint8_t>& before, const std::vector<uint8_t>& body, uint32_t colours) {
  std::vector<uint8_t> out = {'B', 'M'};
  // The pixels start after 14 bytes of file header, 40 of info header and whatever precedes the
  // body: a 16-colour palette of 64 bytes puts them at 118.
  uint32_t off = 54 + static_cast<uint32_t>(before.size());
  Put(out, off + static_cast<uint32_t>(body.size()), 4);
  Put(out, 0, 4);
  Put(out, off, 4);
  for (uint32_t v : {40u, static_cast<uint32_t>(p.width), static_cast<uint32_t>(p.height)}) Put(out, v, 4);
  Put(out, 1, 2);
  Put(out, bits, 2);
  // The body's size must be its real length, as that of run-length data cannot be worked out from
  // width and height.
  for (uint32_t v : {compression, static_cast<uint32_t>(body.size()), 2835u, 2835u, colours, 0u}) Put(out, v, 4);
  out.insert(out.end(), before.begin(), before.end());
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

std::vector<uint8_t> Palette(const BmpPicture& p) {
  std::vector<uint8_t> out;
  // A colour 0xRRGGBB comes out as blue, green, red and a zero byte, the order of a BMP palette
  // entry.
  for (uint32_t c : p.palette) Put(out, c, 4);
  return out;
}

uint8_t Index(const BmpPicture& p, int x, int y) { return static_cast<uint8_t>(p.pixel(x, y)); }

// Each row as runs of equal pixels (two to a byte for four bits), then the
// end of the row; the last row ends the picture.
std::vector<uint8_t> RunLengths(const BmpPicture& p, bool four) {
  std::vector<uint8_t> body;
  for (int y = p.height - 1; y >= 0; --y) {
    for (int x = 0; x < p.width;) {
      // A run is cut at 255 because its count is one byte: 700 equal pixels become 255, 255 and
      // 190. Starting at 1 makes x advance even where neighbours differ.
      int n = 1;
      while (x + n < p.width && n < 255 && Index(p, x + n, y) == Index(p, x, y)) ++n;
      uint8_t v = Index(p, x, y);
      body.push_back(static_cast<uint8_t>(n));
      // In the 4-bit form the count is still in pixels, and the byte holds the two colours that
      // alternate; equal halves give a plain run, so index 5 becomes 0x55. An index above 15 would
      // not fit.
      body.push_back(four ? static_cast<uint8_t>(v << 4 | v) : v);
      x += n;
    }
    body.push_back(0);
    // After a zero count, 0 ends the row and 1 ends the picture. Row 0 is written last, so it
    // carries the final mark.
    body.push_back(y == 0 ? 1 : 0);
  }
  return body;
}

std::vector<uint8_t> Rows(const BmpPicture& p, int bytesPerPixel, uint32_t (*pack)(uint32_t)) {
  std::vector<uint8_t> body;
  for (int y = p.height - 1; y >= 0; --y) {
    // BMP rows fill whole groups of 4 bytes. Padding is counted from here: 19 pixels of 3 bytes
    // make 57, and three zeros bring them to 60.
    size_t start = body.size();
    for (int x = 0; x < p.width; ++x) Put(body, pack(p.pixel(x, y)), bytesPerPixel);
    while ((body.size() - start) % 4) body.push_back(0);
  }
  return body;
}

}  // namespace

std::vector<uint8_t> Rle8Bmp(const BmpPicture& p) { return Wrap(p, 8, 1, Palette(p), RunLengths(p, false), static_cast<uint32_t>(p.palette.size())); }

std::vector<uint8_t> Rle4Bmp(const BmpPicture& p) { return Wrap(p, 4, 2, Palette(p), RunLengths(p, true), static_cast<uint32_t>(p.palette.size())); }

std::vector<uint8_t> Os2Bmp(const BmpPicture& p) {
  std::vector<uint8_t> body = Rows(p, 3, [](uint32_t rgb) { return rgb; });
  std::vector<uint8_t> out = {'B', 'M'};
  Put(out, 26 + static_cast<uint32_t>(body.size()), 4);
  Put(out, 0, 4);
  Put(out, 26, 4);
  Put(out, 12, 4);
  // This header has 2-byte sizes, so a width or height above 65,535 would lose its upper bits.
  for (uint32_t v : {static_cast<uint32_t>(p.width), static_cast<uint32_t>(p.height), 1u, 24u}) Put(out, v, 2);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

std::vector<uint8_t> Bits16Bmp(const BmpPicture& p, bool bitFields) {
  if (!bitFields) {
    return Wrap(p, 16, 0, {}, Rows(p, 2, [](uint32_t rgb) {
                  // Keeps the top five bits of each channel: 0xFF8040 gives 31, 16 and 8, packed
                  // as 0x7E08.
                  return (rgb >> 19 & 31) << 10 | (rgb >> 11 & 31) << 5 | (rgb >> 3 & 31);
                }), 0);
  }
  std::vector<uint8_t> masks;
  // The masks stand where a palette would, 12 bytes that move the pixels to offset 66. They must
  // match the shifts below, where green keeps six bits: 0xFF8040 becomes 0xFC08.
  for (uint32_t mask : {0xF800u, 0x07E0u, 0x001Fu}) Put(masks, mask, 4);
  return Wrap(p, 16, 3, masks, Rows(p, 2, [](uint32_t rgb) {
                return (rgb >> 19 & 31) << 11 | (rgb >> 10 & 63) << 5 | (rgb >> 3 & 31);
              }), 0);
}

std::vector<uint8_t> Bits32Bmp(const BmpPicture& p) {
  return Wrap(p, 32, 0, {}, Rows(p, 4, [](uint32_t rgb) { return rgb; }), 0);
}

namespace {

uint32_t Crc(const uint8_t* bytes, size_t n) {
  uint32_t crc = 0xFFFFFFFF;
  for (size_t i = 0; i < n; ++i) {
    crc ^= bytes[i];
    // The subtraction gives all ones when the low bit is set and zero otherwise, so the polynomial
    // is applied only for a set bit, without a branch.
    for (int k = 0; k < 8; ++k) crc = crc >> 1 ^ (0xEDB88320 & (0 - (crc & 1)));
  }
  return ~crc;
}

void PutBig(std::vector<uint8_t>& out, uint32_t v) {
  for (int b = 3; b >= 0; --b) out.push_back(static_cast<uint8_t>(v >> (8 * b)));
}

void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  PutBig(out, static_cast<uint32_t>(data.size()));
  // Taken after the length, because a chunk's checksum covers its type and data but not its
  // length.
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutBig(out, Crc(out.data() + start, out.size() - start));
}

std::vector<uint8_t> Png(uint32_t width, uint32_t height, uint8_t depth, const std::vector<uint8_t>& idat) {
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutBig(header, width);
  PutBig(header, height);
  header.insert(header.end(), {depth, 2, 0, 0, 0});  // RGB
  Chunk(out, "IHDR", header);
  Chunk(out, "IDAT", idat);
  Chunk(out, "IEND", {});
  return out;
}

}  // namespace

std::vector<uint8_t> PngHeader(uint32_t width, uint32_t height) { return Png(width, height, 8, {}); }

// The row stored in one uncompressed deflate block.
std::vector<uint8_t> Png16(const std::vector<std::array<uint16_t, 3>>& row) {
  std::vector<uint8_t> raw = {0};  // no filter
  for (const auto& pixel : row)
    for (uint16_t v : pixel) raw.insert(raw.end(), {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)});
  // A stored block's length has 16 bits, and the row takes 1 + 6 bytes per pixel, so at most
  // 10,922 pixels fit.
  uint16_t n = static_cast<uint16_t>(raw.size());
  // The zlib header, the mark of a final stored block, then the length and its complement: two
  // pixels make 13 bytes, written 0D 00 F2 FF.
  std::vector<uint8_t> z = {0x78, 0x01, 1, static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8),
                            static_cast<uint8_t>(~n), static_cast<uint8_t>(~n >> 8)};
  z.insert(z.end(), raw.begin(), raw.end());
  uint32_t a = 1, b = 0;
  // Adler-32 over the unpacked bytes. The new a must enter b, so the order of the two assignments
  // matters.
  for (uint8_t c : raw) a = (a + c) % 65521, b = (b + a) % 65521;
  PutBig(z, b << 16 | a);
  return Png(static_cast<uint32_t>(row.size()), 1, 16, z);
}

}  // namespace tools
