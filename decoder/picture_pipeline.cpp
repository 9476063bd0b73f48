#include "decoder/picture_pipeline.h"

#include <dlfcn.h>
#include <gmodule.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "decoder/plain_bmp.h"
#include "decoder/tone.h"

namespace decoder {

namespace {

constexpr int ScreenWidth = 640;
constexpr int ScreenHeight = 240;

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
std::atomic<bool> gModulesLoaded{false};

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

bool IsTiff(const uint8_t* head, size_t size) {
  return size >= 4 && ((head[0] == 'I' && head[1] == 'I' && (head[2] == 42 || head[2] == 43) && head[3] == 0) ||
                       (head[0] == 'M' && head[1] == 'M' && head[2] == 0 && (head[3] == 42 || head[3] == 43)));
}

// Replaces the picture with the result of one operation; false when it fails.
bool Apply(Picture& picture, const std::function<int(VipsImage*, VipsImage**)>& operation) {
  VipsImage* out = nullptr;
  if (operation(picture.get(), &out) != 0) return false;
  picture.reset(out);
  return true;
}

// Opened from the file itself: a name is never read for options.
Picture Load(const char* path, VipsAccess access) {
  Source source(vips_source_new_from_file(path));
  if (!source) return nullptr;
  return Picture(vips_image_new_from_source(source.get(), "", "access", access, "fail_on", VIPS_FAIL_ON_TRUNCATED,
                                            nullptr));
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

// The whole picture, turned upright.
Picture Decoded(const char* path, Picture picture) {
  if (Orientation(picture.get()) <= 1) return picture;
  picture = Load(path, VIPS_ACCESS_RANDOM);  // turning reads the rows out of order
  if (picture && !Apply(picture, [](VipsImage* in, VipsImage** out) { return vips_autorot(in, out, nullptr); }))
    return nullptr;
  return picture;
}

VipsInteresting CropOf(PexloFit fit) { return fit == PexloFitFill ? VIPS_INTERESTING_CENTRE : VIPS_INTERESTING_NONE; }

bool Shrink(Picture& picture, PexloFit fit) {
  VipsInteresting crop = CropOf(fit);
  return Apply(picture, [crop](VipsImage* in, VipsImage** out) {
    return vips_thumbnail_image(in, out, ScreenWidth, "height", ScreenHeight, "size", VIPS_SIZE_DOWN, "crop", crop,
                                nullptr);
  });
}

// Shrunk, with the format's own shrinking while it decodes where it has one.
Picture Fitted(const char* path, Picture picture, PexloFit fit) {
  VipsInteresting crop = CropOf(fit);
  Source source(vips_source_new_from_file(path));
  if (source && vips_foreign_find_load_source(source.get())) {
    VipsImage* out = nullptr;
    if (vips_thumbnail_source(source.get(), &out, ScreenWidth, "height", ScreenHeight, "size", VIPS_SIZE_DOWN,
                              "crop", crop, "option_string", "fail_on=truncated", nullptr) != 0)
      return nullptr;
    return Picture(out);
  }
  vips_error_clear();
  if (Orientation(picture.get()) > 1) picture = Load(path, VIPS_ACCESS_RANDOM);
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

bool NeedsModules(const char* path, const uint8_t* head, size_t size) {
  if (gModulesLoaded) return false;
  if (IsTiff(head, size)) return true;
  Source source(vips_source_new_from_file(path));
  if (!source) {
    vips_error_clear();
    return false;  // refused as it would be with the modules
  }
  if (vips_foreign_find_load_source(source.get())) return false;
  vips_error_clear();
  return true;
}

void LoadModules() {
  if (gModulesLoaded) return;
  gModulesLoaded = true;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(gModuleFolder, ec)) {
    if (entry.path().extension() != ".so") continue;
    // A module that cannot be loaded is passed over, as the library does.
    if (GModule* module = g_module_open(entry.path().c_str(), G_MODULE_BIND_LAZY)) g_module_make_resident(module);
  }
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

Picture FitPlainBmp(const char* path, PexloFit fit, std::string& reason) {
  if (!Started()) {
    reason = "the imaging library cannot start";
    return nullptr;
  }
  Picture picture = ReadPlainBmp(path, reason);
  if (!picture) return nullptr;
  if ((fit != PexloFitNone && !Shrink(picture, fit)) || !Finish(picture)) {
    reason = LibraryError();
    return nullptr;
  }
  return picture;
}

Picture OpenPicture(const char* path, PexloFit fit, const PexloTone* tone, std::string& reason) {
  if (!Started()) {
    reason = "the imaging library cannot start";
    return nullptr;
  }
  Picture picture = Load(path, VIPS_ACCESS_SEQUENTIAL);
  if (picture && TooLarge(picture.get(), reason)) return nullptr;
  if (picture) picture = fit == PexloFitNone ? Decoded(path, std::move(picture)) : Fitted(path, std::move(picture), fit);
  if (!picture || !Finish(picture, tone)) {
    reason = LibraryError();
    return nullptr;
  }
  return picture;
}

}  // namespace decoder
