#include "host/watch/picture_opens.h"

#include <string>

#include "host/picture_formats.h"
#include "machine/codepage.h"
#include "machine/read_file.h"
#include "platform/handheld.h"

namespace host {

namespace {

// The name's extension, from the first dot of its last part on; a byte 5Ch
// that ends a double-byte character is no separator.
std::string Extension(std::string_view dosName) {
  size_t start = 0;
  for (size_t i = 0; i < dosName.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(dosName[i]);
    if (machine::IsLeadByte(c)) {
      ++i;
    } else if (c == '\\' || c == '/' || c == ':') {
      start = i + 1;
    }
  }
  size_t dot = dosName.find('.', start);
  return dot == std::string_view::npos ? "" : std::string(dosName.substr(dot));
}

}  // namespace

bool IsMggName(std::string_view dosName) { return IsMggExtension(Extension(dosName).c_str()); }

bool OpensPicture(std::string_view dosName, std::string_view mode) { return mode == "rb" && !IsMggName(dosName); }

// The machine reads as many first bytes as a look at a picture's kind takes.
static_assert(PictureHeadBytes <= machine::OpenedHeadSize);

machine::FileMaker MakerOfPictures(PictureMaker maker) {
  if (!maker) return {};
  return [maker = std::move(maker)](const machine::OpenedForReading& opened) {
    if (!OpensPicture(opened.dosName, opened.mode)) return machine::MadePicture{};
    return maker(opened.hostPath, opened.fd, opened.head);
  };
}

}  // namespace host
