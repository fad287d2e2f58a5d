#pragma once
/// Reading a whole file the player or a tool handed us (content, settings, scripts) without
/// trusting what is there: only a regular file is read. A folder, a FIFO, a device or a socket
/// is refused without waiting on it (opening a FIFO for reading would block until someone
/// writes to it), and so is a file larger than the caller expects.

#include <cstddef>
#include <string>

namespace engine {

enum class FileProblem {
  None,
  Missing,     ///< nothing at the path
  Folder,      ///< a folder
  NotRegular,  ///< a FIFO, device or socket
  TooLarge,    ///< larger than the caller's limit
  Unreadable,  ///< permissions or an I/O error
};

struct FileRead {
  FileProblem problem = FileProblem::None;
  /// What is wrong, without the path: "is a folder, not a file". Empty when read.
  std::string error;
  bool ok() const { return problem == FileProblem::None; }
};

inline constexpr size_t kMaxTextFileBytes = size_t{64} << 20;

/// Reads the regular file at `path` into `contents`.
FileRead ReadRegularFile(const std::string& path, std::string* contents,
                         size_t maxBytes = kMaxTextFileBytes);

}  // namespace engine
