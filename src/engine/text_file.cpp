/*
 * Reads a whole file after checking it through its open descriptor. Type and size come from fstat
 * on that descriptor, not from the path, so they describe the same file that is then read. Each
 * failure becomes a FileRead holding a problem code and a phrase without the path, and the
 * contents are then left empty.
 */
#include "engine/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {
namespace {

FileRead Problem(FileProblem p, std::string why) { return {p, std::move(why)}; }

FileRead FromMode(mode_t mode) {
  if (S_ISDIR(mode)) return Problem(FileProblem::Folder, "is a folder, not a file");
  if (!S_ISREG(mode))
    return Problem(FileProblem::NotRegular,
                   "is not a regular file (a pipe, device or socket); it is not read");
  return {};
}

// ENOTDIR counts as missing too: with a path like a/b where a is a plain file, nothing can exist
// at b.
FileRead FromErrno(int err) {
  if (err == ENOENT || err == ENOTDIR) return Problem(FileProblem::Missing, "does not exist");
  return Problem(FileProblem::Unreadable, std::string("cannot be opened (") + std::strerror(err) + ")");
}

}  // namespace

FileRead ReadRegularFile(const std::string& path, std::string* contents, size_t maxBytes) {
  contents->clear();
  // Non-blocking, so that a FIFO opens at once and is then refused by its type.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return FromErrno(errno);
  struct stat st {};
  FileRead result;
  if (::fstat(fd, &st) != 0) {
    result = FromErrno(errno);
  } else if (result = FromMode(st.st_mode); result.ok()) {
    // Refuses by the reported size before any reading or reserving; a file of exactly maxBytes
    // passes.
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
      result = Problem(FileProblem::TooLarge, "is too large (" + std::to_string(st.st_size) +
                                                  " bytes; at most " + std::to_string(maxBytes) +
                                                  ")");
    } else {
      contents->reserve(static_cast<size_t>(st.st_size));
      char buf[65536];
      for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        // A signal arrived before any data was read, so the read is tried again rather than
        // reported.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
          result = Problem(FileProblem::Unreadable,
                           std::string("cannot be read (") + std::strerror(errno) + ")");
          break;
        }
        if (n == 0) break;
        // A file that grows while it is read is still held to the limit.
        if (contents->size() + static_cast<size_t>(n) > maxBytes) {
          result = Problem(FileProblem::TooLarge,
                           "is too large (more than " + std::to_string(maxBytes) + " bytes)");
          break;
        }
        contents->append(buf, static_cast<size_t>(n));
      }
    }
  }
  ::close(fd);
  // A failure midway leaves earlier chunks in the string; clearing them keeps a partial text from
  // the caller.
  if (!result.ok()) contents->clear();
  return result;
}

}  // namespace engine
