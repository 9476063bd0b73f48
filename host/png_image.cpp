/*
 * Writes rows of screen values as a PNG through libpng, and reads a PNG back into such values with
 * libpng's simplified calls. The screen goes through the same writer as any other picture, with a
 * row source that looks up its pixels, and the writer holds one row at a time. Both directions
 * invert the scale, since a high grey sample is bright and a high screen value is dark.
 */
#include "host/png_image.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "machine/shown_screen.h"

namespace host {

namespace {

using Shown = machine::ShownScreen;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// A PNG row of 2-bit samples holds the leftmost pixel in the high bits; a
// sample is 3 - value so that 0 shows white.
void PackRow(const uint8_t* values, int width, uint8_t* row) {
  // Cleared first because the loop only sets bits. Values 0, 1, 2, 3 pack into the byte E4, and a
  // width of 5 takes two bytes.
  std::fill_n(row, (width + 3) / 4, 0);
  for (int x = 0; x < width; ++x) row[x / 4] |= static_cast<uint8_t>((3 - values[x]) << (6 - 2 * (x % 4)));
}

}  // namespace

bool WriteValuesPng(const std::string& path, int width, int height, const ValueRows& rows, std::string& reason) {
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    reason = "cannot create " + path;
    return false;
  }
  // Made before setjmp, so they are still in scope after a jump back and the return frees them.
  std::vector<uint8_t> values(width), row((width + 3) / 4);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // A libpng error in any call below jumps back here with a nonzero result. A failed creation
  // takes the same way out, as destroying accepts null pointers.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    reason = "cannot write " + path;
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, width, height, 2, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    rows(y, values.data());
    PackRow(values.data(), width, row.data());
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // FileCloser drops the result of fclose, so a failure to write out the last buffered bytes, as
  // on a full disk, has to be caught here.
  if (std::fflush(file.get()) != 0) {
    reason = "cannot write " + path;
    return false;
  }
  return true;
}

bool WriteScreenPng(const std::string& path, const machine::ScreenBytes& screen, std::string& reason) {
  return WriteValuesPng(
      path, Shown::Width, Shown::Height,
      [&screen](int y, uint8_t* values) {
        for (int x = 0; x < Shown::Width; ++x) values[x] = static_cast<uint8_t>(Shown::ValueAt(screen.data(), x, y));
      },
      reason);
}

std::optional<ScreenPicture> ReadScreenPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  // Set after the header is read, which fills in the image, and before PNG_IMAGE_SIZE, which
  // depends on the format.
  image.format = PNG_FORMAT_GRAY;
  std::vector<uint8_t> grey(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, grey.data(), 0, nullptr)) return std::nullopt;
  ScreenPicture picture{static_cast<int>(image.width), static_cast<int>(image.height), {}};
  picture.values.reserve(grey.size());
  // Rounds to the nearest of 0, 85, 170 and 255, then inverts: 255 gives 0, 200 gives 1 and 0
  // gives 3.
  for (uint8_t g : grey) picture.values.push_back(static_cast<uint8_t>(3 - (g + 42) / 85));
  return picture;
}

}  // namespace host
