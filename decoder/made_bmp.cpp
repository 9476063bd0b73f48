/*
 * Pulls a picture through the library in strips and stores its pixels straight into the layout of
 * the finished file. WriteMadeBmp prepares the buffer, then vips_sink_disc calls WriteStrip, which
 * places each row by the values in Target. The picture must already have three 8-bit bands, since
 * the copy steps three bytes a pixel.
 */
#include "decoder/made_bmp.h"

#include <cstring>

#include "decoder/picture_pipeline.h"

namespace decoder {

namespace {

struct Target {
  uint8_t* out;
  int height;
  uint64_t rowBytes;
};

// Each strip of rows, top first, goes to its place in the bottom-up file,
// blue, green, red; the padding stays zero.
int WriteStrip(VipsRegion* region, VipsRect* area, void* context) {
  const Target& target = *static_cast<Target*>(context);
  for (int y = area->top; y < area->top + area->height; ++y) {
    const uint8_t* in = reinterpret_cast<const uint8_t*>(VIPS_REGION_ADDR(region, area->left, y));
    // With height 240, y = 0 goes to file row 239, the last, and y = 239 right after the headers.
    uint8_t* row = target.out + BmpHeadersSize + static_cast<uint64_t>(target.height - 1 - y) * target.rowBytes;
    for (int x = 0; x < area->width; ++x, in += 3, row += 3) {
      row[0] = in[2];
      row[1] = in[1];
      row[2] = in[0];
    }
  }
  return 0;
}

}  // namespace

uint64_t MadeBmpSize(int width, int height) { return BmpFileSize(MadeWidth(width), height); }

bool WriteMadeBmp(VipsImage* picture, uint8_t* out) {
  int width = vips_image_get_width(picture), height = vips_image_get_height(picture);
  if (MadeWidth(width) < width) {
    VipsImage* cut = nullptr;
    if (vips_crop(picture, &cut, 0, 0, MadeWidth(width), height, nullptr) != 0) return false;
    // The crop is computed only as its rows are pulled, so it has to stay held until the inner
    // call returns.
    Picture held(cut);
    return WriteMadeBmp(held.get(), out);
  }
  uint64_t size = MadeBmpSize(width, height);
  // Rows fill only width * 3 bytes each, so their padding has to be cleared beforehand.
  std::memset(out + BmpHeadersSize, 0, size - BmpHeadersSize);
  WriteBmpHeaders(width, height, out);
  Target target{out, height, BmpRowBytes(width)};
  return vips_sink_disc(picture, WriteStrip, &target) == 0;
}

}  // namespace decoder
