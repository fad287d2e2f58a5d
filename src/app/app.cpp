#include "app/app.h"

#include <cstdio>

#include "app/options.h"
#include "app/runtime.h"
#include "app/scenario.h"

namespace app {

int Main(int argc, char** argv) {
  ParsedOptions parsed = ParseOptions(argc, argv);
  if (parsed.exitCode >= 0) {
    std::fputs(parsed.message.c_str(), parsed.exitCode == 0 ? stdout : stderr);
    return parsed.exitCode;
  }
  Options options = parsed.options;
  if (!options.script.empty()) {
    // The script's leading settings count from the start, as --set would (after it).
    ParseResult script = LoadScenarioFile(options.script);
    if (!script.ok()) {
      std::fprintf(stderr, "hoopfall: %s\n", script.error.c_str());
      return 64;
    }
    for (auto& kv : StartupSettings(script.steps)) options.sets.push_back(kv);
  }
  Runtime runtime;
  std::string error;
  if (int code = runtime.Init(options, MakeDefaultContent(), &error); code != 0) {
    std::fprintf(stderr, "hoopfall: %s\n", error.c_str());
    return code;
  }
  if (!options.script.empty()) return runtime.RunScript(options.script);
  if (!options.replay.empty()) return runtime.Replay();
  return runtime.Run();
}

}  // namespace app
