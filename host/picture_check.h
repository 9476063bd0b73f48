// A look at a picture file's headers from the host's side, to tell the user
// why the handheld's program refuses it; the program itself says so only
// under -d, and some refusals not at all.
#pragma once

#include <filesystem>
#include <string>

namespace host {

// The reason the program does not show the file, or empty when it does (or
// when the file cannot be looked at). mgg: the file goes to the MGG reader.
std::string RefusalOf(const std::filesystem::path& file, bool mgg);
// The same for a file open on a descriptor, read without moving its position.
std::string RefusalOf(int fd, bool mgg);

}  // namespace host
