// From a picture file to the 8-bit sRGB picture, three bands, that is made
// into a BMP: decoded, turned as its orientation says, its colour profile
// applied, laid over its background, and fitted to the screen when asked.
#pragma once

#include <memory>
#include <string>

#include <vips/vips.h>

#include "decoder/decoder_api.h"
#include "decoder/mapped_file.h"
#include "decoder/picture_formats.h"
#include "decoder/size_limits.h"

namespace decoder {

struct Unref {
  void operator()(void* object) const { g_object_unref(object); }
};
using Picture = std::unique_ptr<VipsImage, Unref>;

// The file read by the reader of its format (one that has a reader); null,
// with the reason, when it cannot be read or is over the limit. Nothing is
// decoded yet: the pixels come as the picture is written out, while the
// file stays mapped. Transparency lies on the tone's background (white
// without one).
Picture OpenPicture(const MappedFile& file, const PictureFormat& format, PexloFit fit, const PexloTone* tone,
                    std::string& reason);

// A plain BMP file, read as the program shows it, fitted to the screen when
// asked.
Picture FitPlainBmp(const MappedFile& file, PexloFit fit, std::string& reason);

// Where the picture itself lies in a made one, from its top-left corner: all
// of it, or, for a fitted picture centred on white, the part inside the white.
struct Placement {
  int left = 0, top = 0, width = 0, height = 0;
};
Placement PlacementOf(VipsImage* picture);

// Starts the imaging library once; false when it cannot. Its dynamic
// modules wait until a picture needs one (see LoadModule).
bool Started();

// Loads one of the library's dynamic modules by name ("vips-heif"), once;
// false when it cannot be loaded. Nothing else may use the library meanwhile.
bool LoadModule(const char* name);

// How many parts of pictures have failed to decode while being written out,
// on any thread; the library only warns of them.
unsigned TileFailures();

// The library's last error as one line, and cleared.
std::string LibraryError();

}  // namespace decoder
