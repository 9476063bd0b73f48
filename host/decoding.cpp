/*
 * Decides for each picture the program opens whether the decoder makes it, and starts that decoder
 * at the first need. The callback from maker() leads into make(), which checks the leading bytes
 * when only other formats are made, then takes the result from ahead_ and records it in note_. A
 * start leaves its outcome in ahead_ or cannotLoad_, which later calls read. When everything is
 * made, make() does not load by itself, so loadNow() has to come before foresee() and the first
 * picture.
 */
#include "host/decoding.h"

#include <algorithm>

#include "host/picture_formats.h"

namespace host {

namespace fs = std::filesystem;

namespace {

Decoding::Makes MakesOf(const HostOptions& options) {
  if (options.decode || options.fit != Fit::None) return Decoding::Makes::Everything;
  return options.noDecode ? Decoding::Makes::Nothing : Decoding::Makes::OtherFormats;
}

}  // namespace

// settings_ reads makes_, so makes_ must stay declared before it in the class.
Decoding::Decoding(const HostOptions& options, bool tiled)
    : makes_(MakesOf(options)),
      // Other formats are fitted inside the screen unless --fit says otherwise.
      settings_{makes_ == Makes::OtherFormats ? Fit::Inside : options.fit, options.decodeSeconds,
                options.decodeMegabytes, options.tone, tiled} {}

bool Decoding::load() {
  if (ahead_) return true;
  // A failed start is remembered and not tried again.
  if (cannotLoad_) return false;
  std::string why;
  std::optional<MakerFactory> makers = StartDecoder(settings_, why);
  if (!makers) {
    cannotLoad_ = "cannot load the decoder: " + why;
    return false;
  }
  // The megabytes are widened before the shift: 4096 shifted by 20 would wrap to 0 in 32 bits.
  ahead_ = std::make_unique<DecodeAhead>(std::move(*makers),
                                         AheadLimitsFor(settings_.fit, uint64_t{settings_.memoryMegabytes} << 20));
  return true;
}

std::optional<std::string> Decoding::loadNow() {
  if (load()) return std::nullopt;
  return cannotLoad_;
}

PictureMaker Decoding::maker() {
  if (makes_ == Makes::Nothing) return {};
  return [this](const fs::path& hostPath, int, std::string_view head) { return make(hostPath, head); };
}

machine::MadePicture Decoding::make(const fs::path& hostPath, std::string_view opened) {
  machine::MadePicture picture;
  if (makes_ == Makes::OtherFormats) {
    std::string head(opened.substr(0, PictureHeadBytes));
    std::optional<std::string_view> format = OtherFormatOf(head);
    if (!format) {
      note_ = {true, picture.kind, "", std::move(head)};
      return picture;  // a BMP, or no picture: as the handheld reads it
    }
    // Only the load that first succeeds lists the pictures ahead; later pictures find ahead_ set.
    if (!ahead_ && load()) foreseeOtherFormats(hostPath);
    if (!ahead_) {
      picture.kind = machine::MadePicture::Kind::Refused;
      picture.reason = "a " + std::string(*format) + " picture, not shown: " + *cannotLoad_;
    }
  }
  if (ahead_) picture = ahead_->take(hostPath);
  note_ = {true, picture.kind, picture.reason, {}};
  return picture;
}

void Decoding::foresee(const HostPaths& hostFiles) {
  if (ahead_) ahead_->foresee(hostFiles.all());
}

// The run's pictures from this one on that are of other formats, told by
// their first bytes: the BMPs among them are the program's to read.
void Decoding::foreseeOtherFormats(const fs::path& from) {
  std::vector<fs::path> others;
  HostPaths foreseen = foresight_ ? foresight_() : HostPaths();
  foresight_ = nullptr;
  // find() gives size() for a path not in the list, and then nothing is foreseen.
  for (size_t i = foreseen.find(from); i < foreseen.size(); ++i)
    if (fs::path file = foreseen[i]; OtherFormatOf(HeadOf(file, PictureHeadBytes))) others.push_back(file);
  ahead_->foresee(others);
}

void Decoding::stop() {
  if (ahead_) ahead_->stop();
}

bool Decoding::shows(const fs::path& hostFile, std::string_view dosName) const {
  std::string head = HeadOf(hostFile, PictureHeadBytes);
  if (!OpensPicture(dosName, "rb")) return IsMggHead(head);  // an MGG file
  return IsBmpHead(head) || (makes_ != Makes::Nothing && OtherFormatOf(head));
}

}  // namespace host
