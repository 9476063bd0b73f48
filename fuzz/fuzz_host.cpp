// The host's own command line and key lists.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/host_options.h"
#include "host/key_names.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> args = {"pexlo"};
  size_t start = 0;
  // Empty pieces are kept: "a\n\nb" gives "a", "" and "b" after the program name, and an empty
  // input gives one empty argument, so the parser meets those too.
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    args.push_back(text.substr(start, end - start));
  args.push_back(text.substr(start));
  host::ParseHostCommandLine(args);
  std::string bad;
  host::ParseKeyList(text, bad);
  return 0;
}
