#include "app/app.h"

#include <cstdio>

#include "app/options.h"
#include "app/runtime.h"

namespace app {

int Main(int argc, char** argv) {
  ParsedOptions parsed = ParseOptions(argc, argv);
  if (parsed.exitCode >= 0) {
    std::fputs(parsed.message.c_str(), parsed.exitCode == 0 ? stdout : stderr);
    return parsed.exitCode;
  }
  const Options& options = parsed.options;
  Runtime runtime;
  std::string error;
  if (int code = runtime.Init(options, MakeDefaultContent(), &error); code != 0) {
    std::fprintf(stderr, "hoopfall: %s\n", error.c_str());
    return code;
  }
  if (!options.script.empty()) return runtime.RunScript(options.script);
  return runtime.Run();
}

}  // namespace app
