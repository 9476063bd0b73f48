/*
 * Tells a picture's format from its bytes and pairs it with the reader that decodes it, or with a
 * reason for refusal. FormatOf tries the signatures in turn and returns at the first match;
 * helpers cover the formats that a fixed prefix cannot tell. Nothing is kept between calls, and
 * each test checks the length before it reads, so an empty file falls through to the last refusal.
 */
#include "decoder/picture_formats.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace decoder {

namespace {

// The length is compared first because substr throws when at lies past the end.
bool Starts(std::string_view bytes, std::string_view prefix, size_t at = 0) {
  return bytes.size() >= at + prefix.size() && bytes.substr(at, prefix.size()) == prefix;
}

// An ISO box file (HEIF, AVIF) whose brands, major or compatible, are a
// still picture's.
bool IsHeif(std::string_view bytes) {
  if (!Starts(bytes, "ftyp", 4)) return false;
  // The match at 4 ensures that these four bytes exist. They are the box's length, big-endian: 00
  // 00 00 18 gives 24.
  auto size = static_cast<size_t>(static_cast<uint8_t>(bytes[0]) << 24 | static_cast<uint8_t>(bytes[1]) << 16 |
                                  static_cast<uint8_t>(bytes[2]) << 8 | static_cast<uint8_t>(bytes[3]));
  std::string_view box = bytes.substr(0, std::min({size, bytes.size(), size_t{64}}));
  static constexpr std::string_view Brands[] = {"heic", "heix", "heim", "heis", "hevc", "hevx",
                                                "hevm", "hevs", "mif1", "msf1", "avif", "avis"};
  // In a box of 24 bytes this looks at 8, 16 and 20: the first step of 8 passes over the minor
  // version at 12.
  for (size_t at = 8; at + 4 <= box.size(); at += at == 8 ? 8 : 4)  // the major brand, then the compatible ones
    if (std::find(std::begin(Brands), std::end(Brands), box.substr(at, 4)) != std::end(Brands)) return true;
  return false;
}

bool IsPnm(std::string_view bytes) {
  // strchr also finds the string's closing zero, so without the tests against '\0' a zero byte
  // would pass.
  return bytes.size() >= 3 && bytes[0] == 'P' && std::strchr("123456Ff", bytes[1]) && bytes[1] != '\0' &&
         std::strchr(" \t\r\n", bytes[2]) && bytes[2] != '\0';
}

// An XML document that holds an SVG element: its reader renders it alone,
// and loads nothing it refers to.
bool IsSvg(std::string_view bytes) {
  if (Starts(bytes, "\xEF\xBB\xBF")) bytes.remove_prefix(3);
  size_t start = bytes.find_first_not_of(" \t\r\n");
  // The element may follow a prolog or comments, so the search can run through the whole file.
  return start != std::string_view::npos && bytes[start] == '<' && bytes.find("<svg", start) != std::string_view::npos;
}

PictureFormat Reader(const char* name, const char* loader, const char* module = nullptr) {
  return {name, true, loader, module, false, {}};
}

PictureFormat Refused(std::string why) { return {nullptr, false, nullptr, nullptr, false, std::move(why)}; }

}  // namespace

PictureFormat FormatOf(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (Starts(bytes, "\xFF\xD8\xFF")) return Reader("JPEG", "VipsForeignLoadJpegSource");
  if (Starts(bytes, "\x89PNG\r\n\x1A\n")) return Reader("PNG", "VipsForeignLoadPngSource");
  if (Starts(bytes, "GIF87a") || Starts(bytes, "GIF89a")) return Reader("GIF", "VipsForeignLoadNsgifSource");
  if (Starts(bytes, "RIFF") && Starts(bytes, "WEBP", 8)) return Reader("WebP", "VipsForeignLoadWebpSource");
  // The lengths are given because of the zero bytes: as a C string, "MM\0*" would end after "MM"
  // and match any file that begins so.
  if (Starts(bytes, std::string_view("II*\0", 4)) || Starts(bytes, std::string_view("MM\0*", 4)) ||
      Starts(bytes, std::string_view("II+\0", 4)) || Starts(bytes, std::string_view("MM\0+", 4)))
    return Reader("TIFF", "VipsForeignLoadTiffSource");
  if (IsHeif(bytes)) return Reader("HEIF", "VipsForeignLoadHeifSource", "vips-heif");
  if (Starts(bytes, "\xFF\x0A") || Starts(bytes, std::string_view("\0\0\0\x0CJXL \r\n\x87\n", 12)))
    return Reader("JPEG XL", "VipsForeignLoadJxlSource", "vips-jxl");
  if (Starts(bytes, "\xFF\x4F\xFF\x51") || Starts(bytes, std::string_view("\0\0\0\x0CjP  \r\n\x87\n", 12)))
    return Reader("JPEG 2000", "VipsForeignLoadJp2kSource");
  if (Starts(bytes, "#?RADIANCE") || Starts(bytes, "#?RGBE")) return Reader("Radiance", "VipsForeignLoadRadSource");
  if (IsPnm(bytes)) return Reader("Netpbm", "VipsForeignLoadPpmSource");
  // The BMP files the program itself does not show: compressed, of OS/2, of 16 or 32 bits.
  if (Starts(bytes, "BM")) return {"BMP", false, "VipsForeignLoadMagickBuffer", "vips-magick", true, {}};
  // The two gzip bytes do not tell what is compressed, so it is left to the reader to find an SVG
  // inside.
  if (Starts(bytes, "\x1F\x8B") || IsSvg(bytes)) return {"SVG", false, "VipsForeignLoadSvgSource", nullptr, false, {}};  // an SVG, or one compressed
  if (Starts(bytes, "%PDF-")) return Refused("a PDF document, not a picture");
  if (Starts(bytes, "%!PS") || Starts(bytes, "\xC5\xD0\xD3\xC6")) return Refused("a PostScript document, not a picture");
  return Refused("not a picture format that can be decoded");
}

}  // namespace decoder
