/*
 * Wraps the RGB rows that ReadPlainBmpPixels unpacks in a library image tagged sRGB. The image
 * uses those bytes in place, so they stay on the heap until it closes.
 */
#include "decoder/plain_bmp.h"

#include <memory>
#include <vector>

#include "decoder/plain_bmp_pixels.h"

namespace decoder {

namespace {

void FreePixels(VipsImage*, std::vector<uint8_t>* pixels) { delete pixels; }

}  // namespace

Picture ReadPlainBmp(const MappedFile& file, std::string& reason) {
  RgbPixels read;
  if (!ReadPlainBmpPixels(file.data(), file.size(), read, reason)) return nullptr;
  auto pixels = std::make_unique<std::vector<uint8_t>>(std::move(read.rgb));
  VipsImage* image =
      vips_image_new_from_memory(pixels->data(), pixels->size(), read.width, read.height, 3, VIPS_FORMAT_UCHAR);
  if (!image) {
    reason = LibraryError();
    return nullptr;
  }
  // From here the image's closing frees the bytes. The copy returned below holds a reference to
  // the image, so they outlive picture.
  g_signal_connect(image, "postclose", G_CALLBACK(FreePixels), pixels.release());
  Picture picture(image);
  VipsImage* out = nullptr;
  if (vips_copy(image, &out, "interpretation", VIPS_INTERPRETATION_sRGB, nullptr) != 0) {
    reason = LibraryError();
    return nullptr;
  }
  return Picture(out);
}

}  // namespace decoder
