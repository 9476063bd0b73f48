// From a picture file to the 8-bit sRGB picture, three bands, that is made
// into a BMP: decoded, turned as its orientation says, its colour profile
// applied, laid over its background, and fitted to the screen when asked.
#pragma once

#include <memory>
#include <string>

#include <vips/vips.h>

#include "decoder/decoder_api.h"
#include "decoder/picture_limits.h"

namespace decoder {

struct Unref {
  void operator()(void* object) const { g_object_unref(object); }
};
using Picture = std::unique_ptr<VipsImage, Unref>;

// Null, with the reason, when the file cannot be read or is over the limit.
// Nothing is decoded yet: the pixels come as the picture is written out.
// Transparency lies on the tone's background (white without one).
Picture OpenPicture(const char* path, PexloFit fit, const PexloTone* tone, std::string& reason);

// A plain BMP file, read as the program shows it, fitted to the screen when
// asked.
Picture FitPlainBmp(const char* path, PexloFit fit, std::string& reason);

// Starts the imaging library once; false when it cannot. Its dynamic
// modules wait until a picture needs them (see NeedsModules).
bool Started();

// Whether a file may need a reader from the library's dynamic modules before
// it is read as they would read it: none of the built-in readers knows it,
// or it is a TIFF, which a module may claim first. The file's first bytes
// are in head.
bool NeedsModules(const char* path, const uint8_t* head, size_t size);
// Loads every dynamic module, once. Nothing else may use the library meanwhile.
void LoadModules();

// How many parts of pictures have failed to decode while being written out,
// on any thread; the library only warns of them.
unsigned TileFailures();

// The library's last error as one line, and cleared.
std::string LibraryError();

}  // namespace decoder
