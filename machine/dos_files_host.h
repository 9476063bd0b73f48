// The host's side of DOS files: opens that never block and take only
// ordinary files, and replacements that keep the replaced file's mode.
#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "machine/written_file.h"

namespace machine {

// Opens a host file in a standard library mode ("rb", "wb", "wbx", "r+b",
// "a") without blocking, whatever the name stands for now; anything but an
// ordinary file is closed again and refused with ENOENT.
// opened, when given, takes the file's status; record, when given, keeps
// what is written (written_file.h).
FILE* OpenRegularFile(const std::filesystem::path& path, const char* mode, struct stat* opened = nullptr,
                      std::shared_ptr<WrittenBytes> record = nullptr);
// The same open, as a descriptor (-1 on failure), for the caller to make a file of.
int OpenRegularFd(const std::filesystem::path& path, const char* mode, struct stat* opened = nullptr);
// A standard file over such a descriptor in the same mode, which closing it
// closes; on failure fd is closed too.
FILE* FileOfFd(int fd, const char* mode, std::shared_ptr<WrittenBytes> record = nullptr);

// Renames source over target. A target that already holds the source's
// bytes is kept, its time stamp set to now, and the source removed. Any
// other existing target passes its mode, and its owner where the host
// allows, to the file that replaces it; one without any write permission is
// not replaced (EACCES). targetMissing: the target is taken not to exist,
// and is not looked at: the rename is made only while it still does not
// (else it fails with EEXIST, and nothing is renamed). sourceBytes, when
// given, are the source's bytes, which the target is compared with.
bool ReplaceFile(const std::filesystem::path& source, const std::filesystem::path& target, bool targetMissing = false,
                 const WrittenBytes* sourceBytes = nullptr);

}  // namespace machine
