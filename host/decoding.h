// Which pictures a run makes into BMP files for the program, and the decoder
// that makes them. By default a picture of another format (JPEG, PNG, ...,
// told by its first bytes) is made, fitted inside the screen, while every BMP
// is read as the handheld reads it; --decode and --fit make every picture the
// handheld does not show, --no-decode none. The decoder is loaded only when
// a picture needs it.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/decode_ahead.h"
#include "host/decode_processes.h"
#include "host/host_paths.h"
#include "host/host_options.h"
#include "host/watch/outcomes.h"
#include "host/watch/picture_opens.h"

namespace host {

class Decoding {
 public:
  enum class Makes { Nothing, OtherFormats, Everything };

  // tiled: -w repeats a fitted picture, which is then not centred.
  Decoding(const HostOptions& options, bool tiled);
  Decoding(const Decoding&) = delete;
  Decoding& operator=(const Decoding&) = delete;

  Makes makes() const { return makes_; }
  // Loads the decoder for a run that makes every picture; the reason when it cannot.
  std::optional<std::string> loadNow();
  // The maker that drive C: asks for each picture opened; none when nothing is made.
  PictureMaker maker();
  // What the maker did with the picture being opened.
  MadeNote* note() { return makes_ == Makes::Nothing ? nullptr : &note_; }
  // The host files the run will open as pictures, in order, to be made ahead
  // when every picture is made.
  void foresee(const HostPaths& hostFiles);
  // Lists those files when other formats are made: called only once a
  // picture of another format is met, so a run of BMPs keeps no list.
  void foreseeLater(std::function<HostPaths()> hostFiles) { foresight_ = std::move(hostFiles); }
  // What the program did not open costs nothing further.
  void stop();

  // Whether a file of a folder is one the host can show.
  bool shows(const std::filesystem::path& hostFile, std::string_view dosName) const;

 private:
  machine::MadePicture make(const std::filesystem::path& hostPath, std::string_view head);
  bool load();
  void foreseeOtherFormats(const std::filesystem::path& from);

  Makes makes_;
  DecodeSettings settings_;
  MadeNote note_;
  std::unique_ptr<DecodeAhead> ahead_;  // the pictures the run will open, made on several cores
  std::optional<std::string> cannotLoad_;
  std::function<HostPaths()> foresight_;  // not yet asked
};

}  // namespace host
