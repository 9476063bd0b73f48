#include "decoder/made_bmp.h"

#include <cstring>

#include "bmp/bmp_rule.h"
#include "decoder/picture_pipeline.h"

namespace decoder {

namespace {

// A made picture is as wide as the program's rows hold at 24 bits: a wider
// one is cut to its left columns, which hold all the program shows of it.
constexpr int WidestMade = WidestBmp(24);
int MadeWidth(int width) { return width < WidestMade ? width : WidestMade; }

uint64_t RowBytes(int width) { return (static_cast<uint64_t>(width) * 3 + 3) & ~uint64_t{3}; }

void Put16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  Put16(p, v & 0xFFFF);
  Put16(p + 2, v >> 16);
}

void WriteHeaders(int width, int height, uint8_t* out) {
  uint64_t image = RowBytes(width) * static_cast<uint64_t>(height);
  std::memset(out, 0, 54);
  out[0] = 'B';
  out[1] = 'M';
  Put32(out + 2, static_cast<uint32_t>(54 + image));
  Put32(out + 10, 54);
  uint8_t* info = out + 14;
  Put32(info, 40);
  Put32(info + 4, static_cast<uint32_t>(width));
  Put32(info + 8, static_cast<uint32_t>(height));
  Put16(info + 12, 1);
  Put16(info + 14, 24);
  Put32(info + 20, static_cast<uint32_t>(image));
  Put32(info + 24, 2835);  // 72 dots an inch
  Put32(info + 28, 2835);
}

struct Target {
  uint8_t* out;
  int height;
  uint64_t rowBytes;
  Stop stop;
};

// Each strip of rows, top first, goes to its place in the bottom-up file,
// blue, green, red; the padding stays zero.
int WriteStrip(VipsRegion* region, VipsRect* area, void* context) {
  const Target& target = *static_cast<Target*>(context);
  if (target.stop()) {
    vips_error("pexlo", "stopped");
    return -1;
  }
  for (int y = area->top; y < area->top + area->height; ++y) {
    const uint8_t* in = reinterpret_cast<const uint8_t*>(VIPS_REGION_ADDR(region, area->left, y));
    uint8_t* row = target.out + 54 + static_cast<uint64_t>(target.height - 1 - y) * target.rowBytes;
    for (int x = 0; x < area->width; ++x, in += 3, row += 3) {
      row[0] = in[2];
      row[1] = in[1];
      row[2] = in[0];
    }
  }
  return 0;
}

}  // namespace

uint64_t MadeBmpSize(int width, int height) {
  return 54 + RowBytes(MadeWidth(width)) * static_cast<uint64_t>(height);
}

bool WriteMadeBmp(VipsImage* picture, uint8_t* out, Stop stop) {
  int width = vips_image_get_width(picture), height = vips_image_get_height(picture);
  if (width > WidestMade) {
    VipsImage* cut = nullptr;
    if (vips_crop(picture, &cut, 0, 0, WidestMade, height, nullptr) != 0) return false;
    Picture held(cut);
    return WriteMadeBmp(held.get(), out, stop);
  }
  uint64_t size = MadeBmpSize(width, height);
  std::memset(out + 54, 0, size - 54);
  WriteHeaders(width, height, out);
  Target target{out, height, RowBytes(width), stop};
  return vips_sink_disc(picture, WriteStrip, &target) == 0;
}

}  // namespace decoder
