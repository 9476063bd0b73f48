#include "decoder/picture_pipeline.h"

#include <dlfcn.h>
#include <gmodule.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "decoder/magick_policy.h"
#include "decoder/plain_bmp.h"
#include "decoder/tone.h"
#include "platform/handheld.h"

namespace decoder {

namespace {

// Where a centred picture lies, kept on the made picture.
constexpr const char* PlacedLeft = "pexlo-placed-left";
constexpr const char* PlacedTop = "pexlo-placed-top";
constexpr const char* PlacedWidth = "pexlo-placed-width";
constexpr const char* PlacedHeight = "pexlo-placed-height";

struct SourceUnref {
  void operator()(VipsSource* source) const { g_object_unref(source); }
};
using Source = std::unique_ptr<VipsSource, SourceUnref>;

std::atomic<unsigned> gTileFailures{0};

// The library keeps its warnings to itself: a picture gets one line, ours.
// A part of the picture that failed to decode is only warned of; it is counted.
void Quiet(const gchar*, GLogLevelFlags, const gchar* message, gpointer) {
  if (message && std::strncmp(message, "error in tile", 13) == 0) ++gTileFailures;
}

// The folder the library would load its dynamic modules from.
std::filesystem::path ModuleFolder(const std::optional<std::string>& home) {
  std::string name = "vips-modules-" + std::to_string(VIPS_MAJOR_VERSION) + "." + std::to_string(VIPS_MINOR_VERSION);
  if (home) return std::filesystem::path(*home) / "lib" / name;
  Dl_info library{};
  if (dladdr(reinterpret_cast<void*>(&vips_init), &library) == 0 || !library.dli_fname) return {};
  return std::filesystem::path(library.dli_fname).parent_path() / name;
}

std::filesystem::path gModuleFolder;

// Started with its dynamic modules held back: the library takes them from
// VIPSHOME's folder when that is set, so it is set, for the start alone, to
// a place that has none.
bool StartWithoutModules() {
  const char* set = std::getenv("VIPSHOME");
  std::optional<std::string> home = set ? std::optional<std::string>(set) : std::nullopt;
  gModuleFolder = ModuleFolder(home);
  setenv("VIPSHOME", "/dev/null", 1);
  bool ok = VIPS_INIT("pexlo") == 0;
  if (home) {
    setenv("VIPSHOME", home->c_str(), 1);
  } else {
    unsetenv("VIPSHOME");
  }
  return ok;
}

// Replaces the picture with the result of one operation; false when it fails.
bool Apply(Picture& picture, const std::function<int(VipsImage*, VipsImage**)>& operation) {
  VipsImage* out = nullptr;
  if (operation(picture.get(), &out) != 0) return false;
  picture.reset(out);
  return true;
}

Source SourceOf(const MappedFile& file) { return Source(vips_source_new_from_memory(file.data(), file.size())); }

// Pixels stored coded (Radiance's shared exponent) are unpacked first.
Picture Uncoded(Picture picture) {
  if (!picture || vips_image_get_coding(picture.get()) == VIPS_CODING_NONE) return picture;
  if (!Apply(picture, [](VipsImage* in, VipsImage** out) { return vips_image_decode(in, out); })) return nullptr;
  return picture;
}

// Read by the reader its content chose, from the mapped bytes; decoded into
// memory, never into a temporary file, where it is read out of order.
Picture Load(const MappedFile& file, const PictureFormat& format, VipsAccess access) {
  VipsImage* out = nullptr;
  Source source = SourceOf(file);
  int failed = format.fromMemory ? vips_magickload_buffer(const_cast<uint8_t*>(file.data()), file.size(), &out,
                                                          "access", access, "fail_on", VIPS_FAIL_ON_TRUNCATED,
                                                          "memory", TRUE, nullptr)
               : source          ? vips_call(format.loader, source.get(), &out, "access", access, "fail_on",
                                             VIPS_FAIL_ON_TRUNCATED, "memory", TRUE, nullptr)
                                 : -1;
  return failed ? nullptr : Uncoded(Picture(out));
}

int Orientation(VipsImage* picture) {
  int orientation = 1;
  if (vips_image_get_typeof(picture, VIPS_META_ORIENTATION) &&
      vips_image_get_int(picture, VIPS_META_ORIENTATION, &orientation) != 0) {
    vips_error_clear();
    return 1;
  }
  return orientation;
}

bool TooLarge(VipsImage* picture, std::string& reason) {
  reason = OverLimit(vips_image_get_width(picture), vips_image_get_height(picture));
  return !reason.empty();
}

// A profile that cannot be applied is passed over: the colours stay as stored.
void ApplyProfile(Picture& picture) {
  if (!vips_image_get_typeof(picture.get(), VIPS_META_ICC_NAME)) return;
  int depth = vips_image_get_format(picture.get()) == VIPS_FORMAT_USHORT ? 16 : 8;
  if (!Apply(picture, [depth](VipsImage* in, VipsImage** out) {
        return vips_icc_transform(in, out, "srgb", "embedded", TRUE, "depth", depth, nullptr);
      }))
    vips_error_clear();
}

bool OverBackground(Picture& picture, const PexloTone* tone) {
  if (!vips_image_hasalpha(picture.get())) return true;
  double most = vips_image_get_format(picture.get()) == VIPS_FORMAT_USHORT ? 65535 : 255;
  std::vector<double> background = BackgroundOf(tone, vips_image_get_bands(picture.get()) - 1, most);
  VipsArrayDouble* array = vips_array_double_new(background.data(), static_cast<int>(background.size()));
  bool ok = Apply(picture, [array, most](VipsImage* in, VipsImage** out) {
    return vips_flatten(in, out, "background", array, "max_alpha", most, nullptr);
  });
  vips_area_unref(VIPS_AREA(array));
  return ok;
}

// 16-bit channels rounded to the nearest 8-bit value.
bool To8Bits(Picture& picture) {
  if (vips_image_get_format(picture.get()) != VIPS_FORMAT_USHORT) return true;
  VipsInterpretation kind =
      vips_image_get_bands(picture.get()) >= 3 ? VIPS_INTERPRETATION_sRGB : VIPS_INTERPRETATION_B_W;
  return Apply(picture, [](VipsImage* in, VipsImage** out) { return vips_linear1(in, out, 1 / 257.0, 0.5, nullptr); }) &&
         Apply(picture, [](VipsImage* in, VipsImage** out) { return vips_cast_uchar(in, out, nullptr); }) &&
         Apply(picture, [kind](VipsImage* in, VipsImage** out) {
           return vips_copy(in, out, "interpretation", kind, nullptr);
         });
}

bool ToRgb(Picture& picture) {
  if (vips_image_get_interpretation(picture.get()) != VIPS_INTERPRETATION_sRGB ||
      vips_image_get_bands(picture.get()) != 3) {
    if (!Apply(picture, [](VipsImage* in, VipsImage** out) {
          return vips_colourspace(in, out, VIPS_INTERPRETATION_sRGB, nullptr);
        }))
      return false;
  }
  if (vips_image_get_bands(picture.get()) > 3 &&
      !Apply(picture, [](VipsImage* in, VipsImage** out) { return vips_extract_band(in, out, 0, "n", 3, nullptr); }))
    return false;
  return vips_image_get_format(picture.get()) == VIPS_FORMAT_UCHAR ||
         Apply(picture, [](VipsImage* in, VipsImage** out) { return vips_cast_uchar(in, out, nullptr); });
}

bool Finish(Picture& picture, const PexloTone* tone = nullptr) {
  ApplyProfile(picture);
  return OverBackground(picture, tone) && To8Bits(picture) && ToRgb(picture);
}

// A fitted picture fills the screen: one smaller than it lies in the middle
// of white, its corner at ((640 - w) / 2, (240 - h) / 2), so that it shows
// alone whatever the screen showed before.
bool Centred(Picture& picture) {
  int width = vips_image_get_width(picture.get()), height = vips_image_get_height(picture.get());
  if (width >= ScreenWidth && height >= ScreenRows) return true;
  int left = (ScreenWidth - width) / 2, top = (ScreenRows - height) / 2;
  if (!Apply(picture, [=](VipsImage* in, VipsImage** out) {
        return vips_embed(in, out, left, top, ScreenWidth, ScreenRows, "extend", VIPS_EXTEND_WHITE, nullptr);
      }))
    return false;
  // The tone, applied to the made picture, is to reach the picture alone.
  for (const auto& [name, value] : {std::pair{PlacedLeft, left}, {PlacedTop, top}, {PlacedWidth, width}, {PlacedHeight, height}})
    vips_image_set_int(picture.get(), name, value);
  return true;
}

PexloFit ShapeOf(int fit) { return static_cast<PexloFit>(fit & ~PexloFitTiled); }

// Finished, and when fitted, centred unless it is to be tiled.
bool Finished(Picture& picture, int fit, const PexloTone* tone = nullptr) {
  return Finish(picture, tone) && (ShapeOf(fit) == PexloFitNone || (fit & PexloFitTiled) || Centred(picture));
}

// The whole picture, turned upright.
Picture Decoded(const MappedFile& file, const PictureFormat& format, Picture picture) {
  if (Orientation(picture.get()) <= 1) return picture;
  picture = Load(file, format, VIPS_ACCESS_RANDOM);  // turning reads the rows out of order
  if (picture && !Apply(picture, [](VipsImage* in, VipsImage** out) { return vips_autorot(in, out, nullptr); }))
    return nullptr;
  return picture;
}

VipsInteresting CropOf(PexloFit fit) { return fit == PexloFitFill ? VIPS_INTERESTING_CENTRE : VIPS_INTERESTING_NONE; }

bool Shrink(Picture& picture, PexloFit fit) {
  VipsInteresting crop = CropOf(fit);
  return Apply(picture, [crop](VipsImage* in, VipsImage** out) {
    return vips_thumbnail_image(in, out, ScreenWidth, "height", ScreenRows, "size", VIPS_SIZE_DOWN, "crop", crop,
                                nullptr);
  });
}

// Shrunk, with the format's own shrinking while it decodes where it has one:
// the library's own choice of reader, when it is the one the content chose.
Picture Fitted(const MappedFile& file, const PictureFormat& format, Picture picture, PexloFit fit) {
  VipsInteresting crop = CropOf(fit);
  Source source = SourceOf(file);
  const char* found = source ? vips_foreign_find_load_source(source.get()) : nullptr;
  if (found && std::strcmp(found, format.loader) == 0) {
    VipsImage* out = nullptr;
    if (vips_thumbnail_source(source.get(), &out, ScreenWidth, "height", ScreenRows, "size", VIPS_SIZE_DOWN,
                              "crop", crop, "option_string", "fail_on=truncated", nullptr) != 0)
      return nullptr;
    return Picture(out);
  }
  vips_error_clear();
  if (Orientation(picture.get()) > 1) picture = Load(file, format, VIPS_ACCESS_RANDOM);
  if (picture && !Shrink(picture, fit)) return nullptr;
  return picture;
}

}  // namespace

bool Started() {
  static const bool started = [] {
    if (!StartWithoutModules()) return false;
    g_log_set_handler("VIPS", static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE), Quiet,
                      nullptr);
    vips_cache_set_max(0);  // each picture is read once
    // One worker for each picture: its time goes to decoding, which one
    // thread does anyway; pictures are made side by side instead.
    vips_concurrency_set(1);
    return true;
  }();
  return started;
}

bool LoadModule(const char* name) {
  static std::set<std::string> loaded;
  if (loaded.count(name)) return true;
  std::filesystem::path path = gModuleFolder / (std::string(name) + ".so");
  GModule* module = g_module_open(path.c_str(), G_MODULE_BIND_LAZY);
  if (!module) return false;
  g_module_make_resident(module);
  // The module that links ImageMagick is restricted before it reads anything.
  if (std::strcmp(name, "vips-magick") == 0) {
    void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (!handle || !RestrictMagick(handle)) return false;
  }
  loaded.insert(name);
  return true;
}

unsigned TileFailures() { return gTileFailures; }

std::string LibraryError() {
  std::string text = vips_error_buffer();
  vips_error_clear();
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  size_t end = text.find('\n');
  if (end != std::string::npos) text = text.substr(0, end);  // the first, most telling line
  if (text.find("not in a known format") != std::string::npos || text.find("not a known file format") != std::string::npos)
    return "not a picture format that can be decoded";
  size_t quoted = text.find(" `");  // ImageMagick's file name and place in its source follow
  if (quoted != std::string::npos) text.resize(quoted);
  size_t colon = text.find(": ");
  if (colon != std::string::npos && text.find(' ') > colon) text = text.substr(colon + 2);  // the reader's name
  return text.empty() ? "the picture cannot be decoded" : "cannot be decoded: " + text;
}

Picture FitPlainBmp(const MappedFile& file, PexloFit fit, std::string& reason) {
  if (!Started()) {
    reason = "the imaging library cannot start";
    return nullptr;
  }
  Picture picture = ReadPlainBmp(file, reason);
  if (!picture) return nullptr;
  if ((ShapeOf(fit) != PexloFitNone && !Shrink(picture, ShapeOf(fit))) || !Finished(picture, fit)) {
    reason = LibraryError();
    return nullptr;
  }
  return picture;
}

Placement PlacementOf(VipsImage* picture) {
  Placement placed{0, 0, vips_image_get_width(picture), vips_image_get_height(picture)};
  if (!vips_image_get_typeof(picture, PlacedWidth)) return placed;
  int* fields[] = {&placed.left, &placed.top, &placed.width, &placed.height};
  const char* names[] = {PlacedLeft, PlacedTop, PlacedWidth, PlacedHeight};
  for (int i = 0; i < 4; ++i)
    if (vips_image_get_int(picture, names[i], fields[i]) != 0) vips_error_clear();
  return placed;
}

Picture OpenPicture(const MappedFile& file, const PictureFormat& format, PexloFit fit, const PexloTone* tone,
                    std::string& reason) {
  if (!Started()) {
    reason = "the imaging library cannot start";
    return nullptr;
  }
  if (format.module && !LoadModule(format.module)) {
    reason = "the reader of its format cannot be loaded";
    return nullptr;
  }
  Picture picture = Load(file, format, VIPS_ACCESS_SEQUENTIAL);
  if (picture && TooLarge(picture.get(), reason)) return nullptr;
  PexloFit shape = ShapeOf(fit);
  if (picture)
    picture = shape == PexloFitNone ? Decoded(file, format, std::move(picture))
                                    : Fitted(file, format, std::move(picture), shape);
  if (!picture || !Finished(picture, fit, tone)) {
    reason = LibraryError();
    return nullptr;
  }
  return picture;
}

}  // namespace decoder
