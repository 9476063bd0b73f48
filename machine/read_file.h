// A file the machine opens for reading, as a standard file that reads at a
// position it keeps: a seek, however the standard library asks for it,
// costs the host nothing, and each read is one read of the host file at
// that position. Its first bytes can be read once as it opens, for a look at
// them before the program reads (a maker's); the program's first reads are
// then served from them.
#pragma once

#include <cstdio>
#include <string_view>

namespace machine {

// As many first bytes as a look at a file's kind takes.
inline constexpr size_t OpenedHeadSize = 64;

// A standard file in a reading mode ("rb", "r") over a descriptor open for
// reading, which closing it closes; on failure fd is closed too. head, when
// given, takes the file's first bytes (up to OpenedHeadSize, fewer only at
// its end), which last while the file is open.
FILE* ReadFile(int fd, const char* mode, std::string_view* head = nullptr);

}  // namespace machine
