// The page decodes no other picture format: it starts no process.
#include "host/decode_processes.h"

namespace host {

std::optional<MakerFactory> StartDecoder(const DecodeSettings&, std::string& why) {
  why = "the page decodes no other picture format";
  return std::nullopt;
}

}  // namespace host
