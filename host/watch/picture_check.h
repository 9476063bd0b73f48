// A look at a picture file's headers from the host's side, to tell the user
// why the handheld's program refuses it; the program itself says so only
// under -d, and some refusals not at all.
#pragma once

#include <string>

namespace host {

// The reason the program does not show the file open on a descriptor, or
// empty when it does; read without moving the file's position. mgg: the
// file goes to the MGG reader.
std::string RefusalOf(int fd, bool mgg);
// The same from the file's first bytes (54 of a BMP file, 4 of an MGG file).
std::string RefusalOfHead(const std::string& head, bool mgg);

}  // namespace host
