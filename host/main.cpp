#include "host/decode_worker.h"
#include "host/run.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

int main(int argc, char** argv) {
#ifdef __GLIBC__
  // Large blocks (the lists of a run over 100,000 pictures as they grow)
  // go back to the system once freed, rather than leave holes in the heap.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
  if (host::IsDecodeWorker(argc, argv)) host::ServeAsDecoder();
  return host::RunHost(argc, argv);
}
