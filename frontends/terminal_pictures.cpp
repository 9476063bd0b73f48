/*
 * Builds complete escape strings that show the screen as a picture; nothing is written to the
 * terminal here. Each format enlarges in the same way, dividing a picture coordinate by the scale
 * to find the screen pixel, so the scale must be at least 1. Sixel data is coded as text directly,
 * kitty takes zlib-packed RGB and iTerm2 a BMP file, the last two passing through Base64.
 */
#include "frontends/terminal_pictures.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <vector>


namespace frontends {

namespace {

using Shown = machine::ShownScreen;
using machine::GreyOfValue;

// One sixel colour's run of `count` equal columns.
void AppendRun(std::string& out, char sixel, int count) {
  // A repeat is written as "!4" and the character, three bytes for four columns; below four
  // columns it would save nothing.
  if (count >= 4) {
    out += '!' + std::to_string(count) + sixel;
  } else {
    out.append(static_cast<size_t>(count), sixel);
  }
}

std::string Base64(const uint8_t* data, size_t size) {
  static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((size + 2) / 3 * 4);
  for (size_t i = 0; i < size; i += 3) {
    // Three bytes make 24 bits, cut into four digits of 6 bits. Bytes past the end count as zero
    // here, and the digits that would hold only them become '=' below.
    uint32_t group = data[i] << 16 | (i + 1 < size ? data[i + 1] << 8 : 0) | (i + 2 < size ? data[i + 2] : 0);
    out += digits[group >> 18 & 63];
    out += digits[group >> 12 & 63];
    out += i + 1 < size ? digits[group >> 6 & 63] : '=';
    out += i + 2 < size ? digits[group & 63] : '=';
  }
  return out;
}

}  // namespace

// The tighter direction decides, and whole division rounds down, so a side shorter than the screen
// gives 0.
int PictureScale(int width, int height) { return std::min(width / Shown::Width, height / Shown::Height); }

std::string SixelPicture(ShownScreen screen, int scale) {
  const int width = Shown::Width * scale, height = Shown::Height * scale;
  // Zero bits stay transparent; the size is given so that nothing is stretched.
  std::string out = "\x1bP0;1;0q\"1;1;" + std::to_string(width) + ";" + std::to_string(height);
  for (int v = 0; v < 4; ++v) {
    // Sixel colours are given in percent. Adding 127 rounds to the nearest: a grey of 170 gives
    // 17127 / 255 = 67, where plain division would give 66.
    int percent = (GreyOfValue[v] * 100 + 127) / 255;
    out += "#" + std::to_string(v) + ";2;" + std::to_string(percent) + ";" + std::to_string(percent) + ";" +
           std::to_string(percent);
  }
  // For each column of the current band, one byte per screen value; bit 0 is the band's top row,
  // bit 5 its bottom one.
  std::vector<std::array<uint8_t, 4>> bits(static_cast<size_t>(width));
  for (int band = 0; band < height; band += 6) {
    for (auto& column : bits) column.fill(0);
    // The last band may have fewer than six rows: a height of 10 leaves four in the second, and
    // the unused bits stay zero.
    for (int row = 0; row < 6 && band + row < height; ++row)
      for (int x = 0; x < width; ++x) bits[x][Shown::ValueAt(screen, x / scale, (band + row) / scale)] |= 1 << row;
    bool first = true;
    for (int v = 0; v < 4; ++v) {
      if (std::all_of(bits.begin(), bits.end(), [v](const auto& column) { return column[v] == 0; })) continue;
      // The dollar sign goes back to the band's left edge, so each further colour is laid over the
      // same six rows.
      out += first ? "#" : "$#";
      out += std::to_string(v);
      first = false;
      for (int x = 0; x < width;) {
        int end = x;
        while (end < width && bits[end][v] == bits[x][v]) ++end;
        // Six bits give 0 to 63, sent as '?' to '~': a column with only its top two rows set is 3,
        // which is 'B'.
        AppendRun(out, static_cast<char>('?' + bits[x][v]), end - x);
        x = end;
      }
    }
    out += '-';
  }
  return out + "\x1b\\";
}

std::string KittyPicture(ShownScreen screen, int scale, unsigned id) {
  const int width = Shown::Width * scale, height = Shown::Height * scale;
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t grey = GreyOfValue[Shown::ValueAt(screen, x / scale, y / scale)];
      std::fill_n(&rgb[(static_cast<size_t>(y) * width + x) * 3], 3, grey);
    }
  // Room for the worst case, as packing may enlarge the data. compress2 then replaces packedSize
  // with the length used, which is why Base64 is given that and not the vector's size.
  uLongf packedSize = compressBound(static_cast<uLong>(rgb.size()));
  std::vector<uint8_t> packed(packedSize);
  compress2(packed.data(), &packedSize, rgb.data(), static_cast<uLong>(rgb.size()), Z_BEST_SPEED);
  std::string data = Base64(packed.data(), packedSize);
  // Sent in pieces of at most 4096 bytes, as the protocol asks.
  std::string out;
  const size_t piece = 4096;
  for (size_t at = 0; at < data.size() || at == 0; at += piece) {
    // 10000 bytes go as 4096, 4096 and 1808, with m=1, 1 and 0. The size is a multiple of 4, so no
    // piece splits a Base64 group.
    bool more = at + piece < data.size();
    out += "\x1b_G";
    // Only the first piece describes the picture; the later ones carry just m and their data.
    if (at == 0)
      out += "a=T,f=24,o=z,s=" + std::to_string(width) + ",v=" + std::to_string(height) + ",i=" + std::to_string(id) +
             ",p=1,C=1,q=2,";
    out += std::string("m=") + (more ? "1" : "0") + ";" + data.substr(at, piece) + "\x1b\\";
    if (!more) break;
  }
  return out;
}

// A 4-bit BMP file with the four greys as its palette: the iTerm2 protocol
// takes a picture file, and this one needs no encoder.
std::string BmpFile(ShownScreen screen, int scale) {
  const int width = Shown::Width * scale, height = Shown::Height * scale, rowBytes = width / 2;
  // The pixels follow a file header of 14 bytes, an information header of 40 and a palette of four
  // 4-byte entries.
  const uint32_t offset = 14 + 40 + 16, size = offset + static_cast<uint32_t>(rowBytes * height);
  std::string out(size, '\0');
  // Writes the low byte first, as BMP wants, whatever the machine's own byte order.
  auto put = [&out](size_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<char>(value >> (8 * i));
  };
  out[0] = 'B', out[1] = 'M';
  // Fields not put here keep the zeros the string was filled with; a zero compression field means
  // plain pixels.
  put(2, size, 4), put(10, offset, 4), put(14, 40, 4), put(18, static_cast<uint32_t>(width), 4);
  put(22, static_cast<uint32_t>(height), 4), put(26, 1, 2), put(28, 4, 2), put(46, 4, 4);
  // The factor copies the grey into blue, green and red: 0x55 becomes 0x555555, with the fourth
  // byte zero.
  for (int v = 0; v < 4; ++v) put(54 + 4 * v, GreyOfValue[v] * 0x010101u, 4);
  for (int y = 0; y < height; ++y) {
    char* row = &out[offset + static_cast<size_t>(height - 1 - y) * rowBytes];  // bottom-up
    // The even pixel takes the high half of its byte and the odd one the low half: values 1 and 2
    // make 0x12. Combining with OR relies on the zero fill.
    for (int x = 0; x < width; ++x)
      row[x / 2] = static_cast<char>(row[x / 2] | Shown::ValueAt(screen, x / scale, y / scale) << (x % 2 ? 0 : 4));
  }
  return out;
}

std::string Iterm2Picture(ShownScreen screen, int scale) {
  std::string file = BmpFile(screen, scale);
  // The size is that of the file before Base64 lengthens it.
  return "\x1b]1337;File=inline=1;size=" + std::to_string(file.size()) + ";width=" +
         std::to_string(Shown::Width * scale) + "px;height=" + std::to_string(Shown::Height * scale) +
         "px;preserveAspectRatio=0:" + Base64(reinterpret_cast<const uint8_t*>(file.data()), file.size()) + "\a";
}

std::string KittyDelete(unsigned id) { return "\x1b_Ga=d,d=I,i=" + std::to_string(id) + ",q=2\x1b\\"; }

}  // namespace frontends
