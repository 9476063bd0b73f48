// What every way of decoding a picture shares: the file opened as the
// machine opens files, the fit in the module's terms, and the made picture
// from the module's answer.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "host/host_options.h"
#include "machine/made_pictures.h"

namespace host {

struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};
using OpenFile = std::unique_ptr<FILE, FileCloser>;

// Opened for reading without blocking, an ordinary file only: a FIFO, a
// device or a link to one is "not found", as the machine says. Null, with
// the refusal, when it cannot be opened.
OpenFile OpenForDecoding(const std::filesystem::path& hostPath, std::string& refusal);

// Whether the program shows the file open on fd as it is stored, so that no
// decoder need see it: a BMP it shows, inside the screen when it is to be
// fitted. Read without moving the file's position.
bool ShownAsStored(int fd, Fit fit);

// PexloFit; tiled: a fitted picture is made alone, for -w to repeat, not
// centred on white.
int FitMode(Fit fit, bool tiled = false);

// The picture from the module's PexloMade result, its bytes and its reason.
machine::MadePicture MadeOf(int result, machine::MadePicture made, const std::string& why);

}  // namespace host
