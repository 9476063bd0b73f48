// A file the machine opens for reading, as a standard file that reads at a
// position it keeps: a seek, however the standard library asks for it,
// costs the host nothing. A small file is read whole as it opens, in one
// read, and served from memory, however often the standard library reads
// again where a seek lands; of a larger one, the first bytes can be read as
// it opens, for a look at them before the program reads (a maker's), and
// the program's first reads are served from them.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string_view>

namespace machine {

// As many first bytes as a look at a file's kind takes.
inline constexpr size_t OpenedHeadSize = 64;
// The largest file read whole as it opens.
inline constexpr off_t WholeReadLimit = 65536;

// A standard file in a reading mode ("rb", "r") over a descriptor open for
// reading, of the size given (as the open found it), which closing it
// closes; on failure fd is closed too. head, when given, takes the file's
// first bytes (up to OpenedHeadSize, fewer only at its end), which last
// while the file is open.
FILE* ReadFile(int fd, off_t size, const char* mode, std::string_view* head = nullptr);

}  // namespace machine
