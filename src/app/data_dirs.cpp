#include "app/data_dirs.h"

#include <filesystem>
#include <system_error>

namespace app {

namespace fs = std::filesystem;

namespace {

// The program's own folder, or empty where the system cannot say (no /proc, as in a browser).
fs::path ProgramDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return {};
  return exe.parent_path();
}

}  // namespace

DataDirs FindDataDirs() {
  DataDirs dirs;
  dirs.assets = HOOPFALL_ASSET_DIR;
  const fs::path program = ProgramDir();
  if (program.empty()) return dirs;
  const fs::path installed = (program / HOOPFALL_DATA_FROM_PROGRAM).lexically_normal();
  std::error_code ec;
  if (fs::is_regular_file(installed / "assets" / "scene.json", ec))
    dirs.assets = (installed / "assets").string();
  if (fs::is_regular_file(installed / "fonts" / "DejaVuSans.ttf", ec))
    dirs.fonts = (installed / "fonts").string();
  return dirs;
}

}  // namespace app
