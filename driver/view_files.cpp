/*
 * Turns the picture argument into a search pattern, then walks the DOS matches and hands each to
 * ShowMgg or ShowBmp by its extension. The directory part is kept from the argument, since it is
 * joined again to each found name.
 */
#include "driver/view_files.h"

#include <cstdint>
#include <cstring>

#include "bmp/bmp_loader.h"
#include "driver/program_state.h"
#include "driver/split_path.h"
#include "mgg/mgg.h"
#include "platform/handheld.h"
#include "platform/platform.h"
#include "power/keyboard.h"

namespace {

enum { DirSize = 80, NameSize = 14, BaseSize = 10, ExtSize = 6, PathSize = 80 };

}  // namespace

void ViewFiles(const char* argument) {
  char dir[DirSize], name[NameSize], base[BaseSize], ext[ExtSize], path[PathSize];
  uint8_t record[DosSearchRecordSize];

  if (std::strlen(argument) >= DirSize || !SplitPath(argument, dir, DirSize, name, NameSize) ||
      !SplitExt(name, base, BaseSize, ext, ExtSize)) {
    DosPrintf("%s : name is too long\n", argument);
    return;
  }
  // A name ending in a bare "." arrives here too, as SplitExt returns "." for both cases.
  if (std::strcmp(ext, ".") == 0) std::strcpy(ext, ".bmp");
  if (!JoinPath(path, PathSize, dir, base, ext)) {
    DosPrintf("%s : name is too long\n", argument);
    return;
  }
  if (gProgram.gDebug) {
    DosPrintf("infile=%s\n", argument);
    DosPrintf("FileName=%s\n", path);
  }
  for (uint16_t error = DosFindFirst(path, 0, record); error == 0; error = DosFindNext(record)) {
    const char* found = reinterpret_cast<const char*>(record + DosSearchNameOffset);
    // path held the search pattern until now and is reused; the search goes on from record alone.
    if (!JoinPath(path, PathSize, dir, found, "")) {
      DosPrintf("%s%s : name is too long\n", dir, found);
      continue;
    }
    SplitExt(found, base, BaseSize, ext, ExtSize);
    int result = IsMggExtension(ext) ? ShowMgg(path) : ShowBmp(path);
    if (gProgram.gOptWaitKey) {
      // With the key wait on, the key is read before a result of 0 ends the run; Esc is looked for
      // in the low byte only.
      uint16_t key = mbGetKey();
      if ((key & 0xFF) == KeyCharEsc || result == 0) return;
    } else if (result == 0) {
      return;
    }
  }
}
