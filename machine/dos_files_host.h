// The host's side of DOS files: opens that never block and take only
// ordinary files, and replacements that keep the replaced file's mode.
#pragma once

#include <cstdio>
#include <filesystem>

namespace machine {

// Opens a host file in a standard library mode ("rb", "wb", "wbx", "r+b",
// "a") without blocking, whatever the name stands for now; anything but an
// ordinary file is closed again and refused with ENOENT.
FILE* OpenRegularFile(const std::filesystem::path& path, const char* mode);

// Renames source over target. A target that already holds the source's
// bytes is kept, its time stamp set to now, and the source removed. Any
// other existing target passes its mode, and its owner where the host
// allows, to the file that replaces it; one without any write permission is
// not replaced (EACCES).
bool ReplaceFile(const std::filesystem::path& source, const std::filesystem::path& target);

}  // namespace machine
