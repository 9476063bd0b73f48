#include "decoder/magick_policy.h"

#include <dlfcn.h>

namespace decoder {

namespace {

// Read after every policy file ImageMagick finds, so that it has the last
// word: a rule that matches later wins. Its pixel cache stays in memory
// (never in a file), on one thread.
constexpr const char* Policy = R"(<policymap>
  <policy domain="resource" name="temporary-path" value="/dev/null/none"/>
  <policy domain="resource" name="disk" value="0"/>
  <policy domain="resource" name="map" value="0"/>
  <policy domain="resource" name="thread" value="1"/>
  <policy domain="delegate" rights="none" pattern="*"/>
  <policy domain="filter" rights="none" pattern="*"/>
  <policy domain="path" rights="none" pattern="*"/>
  <policy domain="coder" rights="none" pattern="*"/>
  <policy domain="coder" rights="read" pattern="{BMP,BMP2,BMP3}"/>
  <policy domain="module" rights="none" pattern="*"/>
  <policy domain="module" rights="read|write" pattern="BMP"/>
</policymap>)";

}  // namespace

bool RestrictMagick(void* module) {
  using Genesis = void (*)(const char* path, int establishSignalHandlers);
  using Acquire = void* (*)();
  using SetPolicy = int (*)(const char* policy, void* exception);
  using Destroy = void* (*)(void* exception);
  auto genesis = reinterpret_cast<Genesis>(dlsym(module, "MagickCoreGenesis"));
  auto acquire = reinterpret_cast<Acquire>(dlsym(module, "AcquireExceptionInfo"));
  auto setPolicy = reinterpret_cast<SetPolicy>(dlsym(module, "SetMagickSecurityPolicy"));
  auto destroy = reinterpret_cast<Destroy>(dlsym(module, "DestroyExceptionInfo"));
  if (!genesis || !acquire || !setPolicy || !destroy) return false;
  genesis(nullptr, 0);  // started here, without its signal handlers; the library's own start then does nothing
  void* exception = acquire();
  bool set = exception && setPolicy(Policy, exception) != 0;
  if (exception) destroy(exception);
  return set;
}

}  // namespace decoder
