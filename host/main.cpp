#include "host/decode_worker.h"
#include "host/run.h"

int main(int argc, char** argv) {
  if (host::IsDecodeWorker(argc, argv)) host::ServeAsDecoder();
  return host::RunHost(argc, argv);
}
