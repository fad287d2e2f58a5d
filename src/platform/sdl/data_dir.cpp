#include "platform/store/data_dir.h"

#include <SDL.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace platform {

std::string DefaultDataDir() {
  if (char* sdlPath = SDL_GetPrefPath("hoopfall", "hoopfall")) {
    std::string dir = sdlPath;
    SDL_free(sdlPath);
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    if (!dir.empty()) return dir;
  }
  std::string home;
  if (const char* env = std::getenv("HOME"); env && *env) {
    home = env;
  } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) {
    home = pw->pw_dir;
  }
  // With no home at all, a folder beside the working directory beats refusing to save.
  if (home.empty()) return ".hoopfall";
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  return home + "/.local/share/hoopfall";
}

}  // namespace platform
