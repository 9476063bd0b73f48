/*
 * Saves the screen as PNG files through two hooks and a closing call: one hook writes a numbered
 * frame, the other has the contact sheet capture the screen, and writeAtEnd writes the snapshot
 * and the sheet. The key hook refers to the sheet inside this object, so the object must stay in
 * place while the hook is in use. Failed writes are told to outputs, and the run goes on.
 */
#include "host/png_output.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include "host/png_image.h"

namespace host {

namespace {

void WritePng(const std::string& path, const machine::ScreenBytes& screen, HostOutputs& outputs) {
  std::string reason;
  if (!WriteScreenPng(path, screen, reason)) outputs.failed(path, "the picture cannot be written");
}

}  // namespace

std::string CannotWriteFrames(const std::string& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // Looks at what stands there, as create_directories also returns false for a folder that already
  // exists.
  if (!std::filesystem::is_directory(folder)) return ec ? ec.message() : "not a folder";
  return CannotWrite(folder + "/frame-0001.png");
}

PngOutput::PngOutput(const machine::ScreenBytes& screen, HostOutputs& outputs, PngPaths paths)
    : screen_(screen), outputs_(outputs), paths_(std::move(paths)) {
  if (!paths_.contactSheet.empty()) sheet_.emplace(screen);
}

// The hook refers to the screen and the outputs, which the run keeps to its
// end, and counts its frames itself.
std::function<void()> PngOutput::frameHook() const {
  if (paths_.frames.empty()) return {};
  // Shared because a std::function may be copied: the copies carry on one count, while another
  // call of frameHook starts again at 1.
  auto count = std::make_shared<unsigned>(0);
  return [folder = paths_.frames, &screen = screen_, &outputs = outputs_, count] {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%04u.png", ++*count);
    WritePng((std::filesystem::path(folder) / name).string(), screen, outputs);
  };
}

std::function<void()> PngOutput::keyHook() {
  if (!sheet_) return {};
  return [&sheet = *sheet_] { sheet.capture(); };
}

void PngOutput::writeAtEnd() const {
  if (!paths_.snapshot.empty()) WritePng(paths_.snapshot, screen_, outputs_);
  std::string reason;
  if (sheet_ && !sheet_->write(paths_.contactSheet, reason))
    outputs_.failed(paths_.contactSheet, "the contact sheet cannot be written");
}

}  // namespace host
