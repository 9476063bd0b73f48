// Makes picture corpora for the benchmarks and for comparing outputs:
//   make_corpus photos DIR N   N pictures of 800 x 600 x 24 bits
//   make_corpus mixed DIR      every depth in many sizes and layouts
//   make_corpus tall DIR       640 x 409 and 640 x 60,000 pictures of 24 bits
//   make_corpus folder DIR N   N small pictures of 8 bits, for one big folder
//   make_corpus sized DIR N W H BITS   N pictures of W x H, 8 or 24 bits
//   make_corpus seeds DIR      seed inputs of each fuzz target, DIR/TARGET/
//   make_corpus links DIR N FROM PREFIX SUFFIX   N hard links to FROM's files in
//                              turn, named PREFIX, their number in 6 digits, SUFFIX
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bmp/row_converters.h"
#include "tools/bmp_writer.h"
#include "tools/picture_forms.h"

namespace {

// Hashes a position and a seed to 32 bits by wrapping unsigned arithmetic, with no state or clock,
// so the same arguments give the same pixel on every run. Corpora made twice can thus be compared
// byte for byte.
uint32_t Mix(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 73856093u ^ y * 19349663u ^ seed * 83492791u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  return h ^ (h >> 15);
}

// A photograph-like picture: smooth gradients with some noise.
tools::BmpPicture Photo(uint32_t seed) {
  tools::BmpPicture p;
  p.width = 800;
  p.height = 600;
  p.bits = 24;
  // The seed is captured by value because the function is called after Photo has returned.
  p.pixel = [seed](int32_t x, int32_t y) {
    // Keeps five bits of the hash, so the noise lies in 0 to 31.
    uint32_t noise = Mix(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed) & 31;
    // Red runs from 0 at x = 0 to 255 at x = 799 before noise and seed are added. The final mask
    // wraps the sum, which keeps it from spilling into a neighbouring channel when the three are
    // packed.
    uint32_t r = (static_cast<uint32_t>(x) * 255 / 799 + noise + seed) & 255;
    // The remainder restarts the gradient every 600 rows, so row 600 looks like row 0 but for the
    // noise. Callers that raise the height, as the tall mode does, rely on this.
    uint32_t g = (static_cast<uint32_t>(y % 600) * 255 / 599 + noise) & 255;
    uint32_t b = ((static_cast<uint32_t>(x + y) + seed * 7) / 6 + noise) & 255;
    return r << 16 | g << 8 | b;
  };
  return p;
}

// Builds a picture of coloured blocks at any depth below 32 bits; the shift that makes the mask is
// undefined from there on. The same seed feeds the palette and the pixels.
tools::BmpPicture Mixed(uint16_t bits, int32_t width, int32_t height, uint32_t infoSize, bool topDown, uint32_t seed) {
  tools::BmpPicture p;
  p.width = width;
  p.height = height;
  p.bits = bits;
  p.infoSize = infoSize;
  p.topDown = topDown;
  if (bits <= 8) {
    // Fills the palette completely, 16 entries for 4 bits, so that every index the mask below lets
    // through has a colour.
    for (int i = 0; i < (1 << bits); ++i) p.palette.push_back(Mix(static_cast<uint32_t>(i), 1, seed) & 0xFFFFFF);
  }
  uint32_t mask = bits == 24 ? 0xFFFFFF : (1u << bits) - 1;
  p.pixel = [mask, seed](int32_t x, int32_t y) {
    // The divisions give blocks of 3 x 2 pixels one value: x = 3 to 5 with y = 2 to 3 all hash as
    // (1, 1). Rows therefore hold short runs and repeat in pairs.
    return Mix(static_cast<uint32_t>(x) / 3, static_cast<uint32_t>(y) / 2, seed) & mask;
  };
  return p;
}

// Encodes the whole file in memory before writing it. A failure is reported here, so callers only
// have to stop and pass it on.
bool Write(const std::string& path, const tools::BmpPicture& p) {
  if (tools::WriteFile(path, tools::EncodeBmp(p))) return true;
  std::fprintf(stderr, "make_corpus: cannot write %s\n", path.c_str());
  return false;
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  if (tools::WriteFile(path, bytes)) return true;
  std::fprintf(stderr, "make_corpus: cannot write %s\n", path.c_str());
  return false;
}

// Copies by iterator, not as a C string, so NUL bytes inside the text survive.
std::vector<uint8_t> Text(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// The BMP forms the handheld refuses and small PNG files, each behind a byte
// choosing how they are decoded.
bool MakeDecoderSeeds(const std::string& dir) {
  // Four bits, because this one picture goes into both run-length forms and the 4-bit form has
  // room only for indexes 0 to 15.
  tools::BmpPicture indexed = Mixed(4, 21, 9, 40, false, 5);
  tools::BmpPicture rgb = Mixed(24, 19, 11, 40, false, 6);
  std::vector<std::vector<uint8_t>> files = {tools::Rle8Bmp(indexed),        tools::Rle4Bmp(indexed),
                                             tools::Os2Bmp(rgb),             tools::Bits16Bmp(rgb, false),
                                             tools::Bits16Bmp(rgb, true),    tools::Bits32Bmp(rgb),
                                             tools::Png16({{1, 2, 3}, {65535, 0, 40000}}), tools::EncodeBmp(rgb),
                                             tools::EncodeBmp(Mixed(2, 700, 3, 40, true, 7))};
  int n = 0;
  for (const std::vector<uint8_t>& file : files) {
    std::vector<uint8_t> bytes(file.size() + 1);
    // The option byte varies with the file's number: the nine files get 0, 5, 10 and so on up to
    // 40. Reordering the list changes which options a form is paired with.
    bytes[0] = static_cast<uint8_t>(n * 5);
    std::copy(file.begin(), file.end(), bytes.begin() + 1);
    if (!WriteBytes(dir + "/seed" + std::to_string(n++), bytes)) return false;
  }
  return true;
}

// Small pictures of every depth and layout, each behind a byte of options;
// MGG files; picture arguments; host command lines.
bool MakeSeeds(const std::string& dir) {
  for (const char* target : {"picture", "mgg", "names", "host", "decoder"})
    std::filesystem::create_directories(dir + "/" + target);
  const int32_t sizes[][2] = {{7, 5}, {33, 12}, {20, 250}, {700, 3}};
  int n = 0;
  for (const BmpDepth& depth : BmpDepths)
    for (const auto& size : sizes)
      for (uint32_t info : {40u, 124u}) {
        // The cast keeps the low byte, so number 7 gives 259 - 256 = 3.
        std::vector<uint8_t> bytes = {static_cast<uint8_t>(n * 37)};
        // Every third file is top-down. A depth has 8 files, not a multiple of 3, so the top-down
        // ones fall on different sizes from one depth to the next.
        std::vector<uint8_t> bmp = tools::EncodeBmp(Mixed(depth.bits, size[0], size[1], info, n % 3 == 0, static_cast<uint32_t>(n)));
        bytes.insert(bytes.end(), bmp.begin(), bmp.end());
        if (!WriteBytes(dir + "/picture/seed" + std::to_string(n++), bytes)) return false;
      }
  for (uint16_t rows : {0, 3, 240, 300}) {
    // The row count is stored low byte first: 300 becomes 2C 01.
    std::vector<uint8_t> mgg = {0x00, 0x01, static_cast<uint8_t>(rows), static_cast<uint8_t>(rows >> 8)};
    // The body stops at 240 rows of 256 bytes, so the file for 300 holds less than its count says,
    // and the one for 0 is a bare header.
    for (int i = 0; i < std::min<int>(rows, 240) * 256; ++i) mgg.push_back(static_cast<uint8_t>(i * 7));
    if (!WriteBytes(dir + "/mgg/rows" + std::to_string(rows), mgg)) return false;
  }
  const char* arguments[] = {"\x00*.bmp", "\x01pics/*", "\x00long picture name.bmp", "\x01\xE8\xA1\xA8.bmp",
                             "\x00HOLIDA~1.BMP", "\x00c:\\pics\\sub\\*.mgg", "\x00x.y.z", "\x01*.*", "\x00\x95\\.bmp"};
  n = 0;
  for (const char* argument : arguments) {
    // The first byte may be NUL, which would end strlen at once, so the length is taken from the
    // second byte and one is added: a NUL before *.bmp gives 5 + 1 = 6 bytes.
    std::string text(argument, std::strlen(argument + 1) + 1);
    if (!WriteBytes(dir + "/names/arg" + std::to_string(n++), Text(text))) return false;
  }
  if (!MakeDecoderSeeds(dir + "/decoder")) return false;
  const char* lines[] = {"--machine=pc\n-k\nA.BMP", "--keys=up,down+esc,0x4800\nA.BMP", "--fault=getinfo:3\n--fault=farmem",
                         "--battery-service=1.2\n--power=battery", "--display=none\n--\n--trace=x"};
  n = 0;
  for (const char* line : lines)
    if (!WriteBytes(dir + "/host/line" + std::to_string(n++), Text(line))) return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Absent arguments become empty strings. Each mode also tests the exact argument count, so a
  // known mode with too few or too many arguments falls through to the usage text and status 2.
  std::string mode = argc > 1 ? argv[1] : "", dir = argc > 2 ? argv[2] : "";
  if (mode == "photos" && argc == 4) {
    // atoi yields 0 for text that is no number; the loop then writes nothing and the run succeeds.
    int n = std::atoi(argv[3]);
    for (int i = 0; i < n; ++i) {
      char name[24];
      std::snprintf(name, sizeof name, "PH%04d.BMP", i);
      if (!Write(dir + "/" + name, Photo(static_cast<uint32_t>(i)))) return 1;
    }
    return 0;
  }
  if (mode == "folder" && argc == 4) {
    // Encoded once, outside the loop: the files differ only in name, which keeps a folder of many
    // thousands quick to make.
    std::vector<uint8_t> bytes = tools::EncodeBmp(Mixed(8, 16, 16, 40, false, 5));
    for (int i = 0, n = std::atoi(argv[3]); i < n; ++i) {
      char name[24];
      std::snprintf(name, sizeof name, "F%05d.BMP", i);
      if (!WriteBytes(dir + "/" + name, bytes)) return 1;
    }
    return 0;
  }
  if (mode == "mixed" && argc == 3) {
    const int32_t sizes[][2] = {{1, 1}, {3, 7}, {13, 240}, {33, 241}, {100, 300}, {320, 200},
                                {637, 245}, {640, 480}, {701, 246}, {800, 600}, {8, 5000}};
    int n = 0;
    for (const BmpDepth& depth : BmpDepths)
      for (const auto& size : sizes)
        for (uint32_t info : {40u, 124u}) {
          char name[24];
          std::snprintf(name, sizeof name, "MX%04d.BMP", n);
          // The two header sizes of a picture have consecutive numbers, so at most one of the pair
          // is top-down.
          bool topDown = n % 3 == 0;
          if (!Write(dir + "/" + name, Mixed(depth.bits, size[0], size[1], info, topDown, static_cast<uint32_t>(n)))) return 1;
          ++n;
        }
    return 0;
  }
  if (mode == "sized" && argc == 7) {
    int n = std::atoi(argv[3]);
    int32_t width = std::atoi(argv[4]), height = std::atoi(argv[5]);
    auto bits = static_cast<uint16_t>(std::atoi(argv[6]));
    if (bits != 8 && bits != 24) return 2;
    for (int i = 0; i < n; ++i) {
      char name[24];
      std::snprintf(name, sizeof name, "S%05d.BMP", i);
      tools::BmpPicture p = bits == 24 ? Photo(static_cast<uint32_t>(i)) : Mixed(8, width, height, 40, false, static_cast<uint32_t>(i));
      // Photo comes as 800 x 600, so the size is set afterwards. That works because its pixel
      // function computes a colour from any x and y.
      p.width = width;
      p.height = height;
      if (!Write(dir + "/" + name, p)) return 1;
    }
    return 0;
  }
  if (mode == "seeds" && argc == 3) return MakeSeeds(dir) ? 0 : 1;
  if (mode == "links" && argc == 7) {
    std::vector<std::filesystem::path> from;
    for (const auto& entry : std::filesystem::directory_iterator(argv[4]))
      if (entry.is_regular_file()) from.push_back(entry.path());
    // Directory order is unspecified; sorting makes a given number link to the same file each
    // time.
    std::sort(from.begin(), from.end());
    // The test for an empty list also guards the remainder below, which would otherwise divide by
    // zero. A FROM without regular files makes no links and still succeeds.
    for (int i = 0, n = std::atoi(argv[3]); i < n && !from.empty(); ++i) {
      char number[16];
      std::snprintf(number, sizeof number, "%06d", i);
      std::string name = argv[5] + std::string(number) + argv[6];
      std::error_code ec;
      // Wraps round the list: with 3 files, link 4 goes to file 1. Hard links need DIR and FROM on
      // one file system, and a name already present is an error, reported through ec instead of
      // thrown.
      std::filesystem::create_hard_link(from[static_cast<size_t>(i) % from.size()], dir + "/" + name, ec);
      if (ec) {
        std::fprintf(stderr, "make_corpus: %s: %s\n", name.c_str(), ec.message().c_str());
        return 1;
      }
    }
    return 0;
  }
  if (mode == "tall" && argc == 3) {  // 640 wide, at the buffer's limit and far past it
    for (int32_t height : {409, 60000}) {
      // The taller picture has 1,920 bytes a row, about 115 MB in all, and is encoded in memory
      // before it is written.
      tools::BmpPicture p = Photo(static_cast<uint32_t>(height));
      p.width = 640;
      p.height = height;
      if (!Write(dir + "/T" + std::to_string(height) + ".BMP", p)) return 1;
    }
    return 0;
  }
  std::fprintf(stderr, "usage: make_corpus photos DIR N | mixed DIR | tall DIR | folder DIR N | sized DIR N W H BITS | seeds DIR | links DIR N FROM PREFIX SUFFIX\n");
  return 2;
}
