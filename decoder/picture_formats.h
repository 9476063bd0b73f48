// Which of the imaging library's readers a file is given, from what the file
// holds and never from its name: only readers of picture formats, each for
// the content it knows. Anything else is refused before a reader sees it.
// Free of the imaging library: the host tells by it which pictures it has
// made without being asked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace decoder {

struct PictureFormat {
  const char* name = nullptr;    // as messages name it ("JPEG"); null: no picture
  bool byDefault = false;        // made without --decode: its files always begin the same way, and it is no BMP
  const char* loader = nullptr;  // the library's reader; null: none, see refusal
  const char* module = nullptr;  // the dynamic module that holds it; null: built in
  bool fromMemory = false;       // the reader takes the bytes, not a source
  std::string refusal;           // why the file is not decoded, when no reader takes it
};

// bytes holds the file (size of them). The first 64 bytes tell every format
// and its module; an SVG document's own element may come later.
PictureFormat FormatOf(const uint8_t* bytes, size_t size);

}  // namespace decoder
