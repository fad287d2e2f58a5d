// Any text as a scenario script: the parser either returns steps or one message naming the
// line; it never crashes, hangs or runs into undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const app::ParseResult result = app::ParseScenario(text, "fuzz.txt");
  if (!result.ok() && result.error.rfind("fuzz.txt:", 0) != 0) std::abort();
  return 0;
}
