/*
 * Keeps painted pictures on disk, one file each, so a later start can read them instead of
 * painting. Load accepts a file only if its header, key and checksum all fit, and otherwise
 * returns false so that the caller paints; Store writes the result back. ArtPrepainter fills the
 * same folder from a worker thread, and the two sides meet only through the files. The key, made
 * from the program's stamp and the asset files, makes old pictures unusable when either changes.
 */
#include "app/art_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/log.h"
#include "engine/shapes.h"
#include "engine/text_file.h"
#include "engine/threads.h"

#ifndef HOOPFALL_ART_STAMP
#define HOOPFALL_ART_STAMP "unstamped"
#endif

namespace app {

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kMagic = 0x58504648;  // "HFPX"
constexpr uint32_t kFormat = 1;

// Written to disk as it lies in memory, in the machine's byte order, with the pixels right behind
// it. Change kFormat when this layout changes, or old files will be misread.
struct Header {
  uint32_t magic, format;
  uint64_t key;
  uint32_t width, height;
  uint64_t nameHash;
  uint64_t checksum;
};
// The fields add up to 40 bytes, so this proves there is no padding, whose bytes would be
// undefined in the file.
static_assert(sizeof(Header) == 40);

// FNV-1a. Passing an earlier result as h continues that hash, which is how KeyFor joins many
// pieces into one.
uint64_t Fnv(const void* data, size_t size, uint64_t h = 1469598103934665603ull) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

// A checksum of the pixels, four words at a time (the cache is read at start-up: byte-wise
// FNV over tens of megabytes would cost more than it saves).
uint64_t Checksum(const std::vector<uint32_t>& px) {
  // The lanes do not depend on each other, so the processor can overlap their multiplications.
  // Different seeds keep equal pixels in two lanes from giving equal lanes.
  uint64_t lane[4] = {0x9e3779b97f4a7c15ull, 0xc2b2ae3d27d4eb4full, 0x165667b19e3779f9ull,
                      0x27d4eb2f165667c5ull};
  const size_t n = px.size();
  size_t i = 0;
  for (; i + 4 <= n; i += 4)
    for (int k = 0; k < 4; ++k) lane[k] = (lane[k] ^ px[i + k]) * 0x100000001b3ull;
  for (; i < n; ++i) lane[0] = (lane[0] ^ px[i]) * 0x100000001b3ull;
  // Starting from the count makes the length part of the checksum.
  uint64_t h = n;
  for (uint64_t v : lane) h = (h ^ v ^ (v >> 29)) * 0xbf58476d1ce4e5b9ull;
  return h;
}

// read may return less than asked, hence the loop. A file that ends early counts as a failure.
bool ReadAll(int fd, void* buf, size_t size) {
  auto* p = static_cast<char*>(buf);
  while (size > 0) {
    const ssize_t n = ::read(fd, p, size);
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool WriteAll(int fd, const void* buf, size_t size) {
  const auto* p = static_cast<const char*>(buf);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

ArtCache::ArtCache(std::string dir, uint64_t key, bool quiet)
    : dir_(std::move(dir)), key_(key), quiet_(quiet) {}

std::string ArtCache::FileFor(const std::string& name) const {
  // Picture names are made of letters, digits, dots and dashes; anything else is replaced, and
  // the name's hash keeps two such names apart.
  std::string file;
  // The cast matters: isalnum is undefined for a negative char, which a byte above 127 can be.
  for (char c : name)
    file += (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-') ? c : '_';
  char tail[24];
  std::snprintf(tail, sizeof tail, ".%08x.px",
                static_cast<unsigned>(Fnv(name.data(), name.size()) & 0xffffffffu));
  return (fs::path(dir_) / (file + tail)).string();
}

// Checks run from cheap to costly, and out is touched only on success. A refused file stays where
// it is until Store replaces it.
bool ArtCache::Load(const std::string& name, int width, int height, std::vector<uint32_t>* out) {
  if (dir_.empty() || width <= 0 || height <= 0) return false;
  const std::string path = FileFor(name);
  // Without O_NONBLOCK, opening a FIFO of this name would wait for a writer; this way the
  // regular-file check below gets to refuse it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;  // not painted yet
  // A 1080x1920 picture has 2073600 pixels, so its file must be 8294400 + 40 = 8294440 bytes.
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  const char* problem = nullptr;
  struct stat st{};
  Header h{};
  std::vector<uint32_t> px;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    problem = "is not a regular file";
  } else if (static_cast<uint64_t>(st.st_size) != sizeof(Header) + count * 4) {
    problem = "has the wrong size (cut short or not this picture)";
  } else if (!ReadAll(fd, &h, sizeof h) || h.magic != kMagic || h.format != kFormat) {
    problem = "is not a picture file of this program";
  } else if (h.key != key_) {
    problem = "was painted by another version or from other assets";
  } else if (h.width != static_cast<uint32_t>(width) || h.height != static_cast<uint32_t>(height) ||
             h.nameHash != Fnv(name.data(), name.size())) {
    problem = "holds another picture";
  } else {
    px.resize(count);
    if (!ReadAll(fd, px.data(), count * 4))
      problem = "could not be read";
    else if (Checksum(px) != h.checksum)
      problem = "is damaged (checksum)";
  }
  ::close(fd);
  if (problem) {
    ++rejected_;
    if (!quiet_) engine::Log::Info("art cache: " + path + " " + problem + "; painting it again");
    return false;
  }
  *out = std::move(px);
  ++loaded_;
  return true;
}

void ArtCache::Store(const std::string& name, int width, int height,
                     const std::vector<uint32_t>& pixels) {
  // A pixel count that does not match the size is dropped silently, as Load would refuse such a
  // file anyway.
  if (dir_.empty() || width <= 0 || height <= 0 ||
      pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
    return;
  auto fail = [this](const std::string& what) {
    // Once is enough: the next pictures would fail the same way.
    if (!warned_ && !quiet_) engine::Log::Warning("art cache: " + what + "; pictures are painted each start");
    warned_ = true;
  };
  if (!dirReady_) {
    std::error_code ec;
    fs::create_directories(dir_, ec);
    if (ec || !fs::is_directory(dir_, ec)) return fail("cannot make the folder " + dir_);
    dirReady_ = true;
  }
  const std::string path = FileFor(name);
  // A name of its own for each writer, so a second writer of the same picture (the worker, the
  // main thread, another copy of the game) never mixes into this one's file.
  static std::atomic<unsigned> writes{0};
  // The temporary file lies in the same folder, so the rename stays on one file system and swaps
  // the picture in whole: a reader sees the old file or the complete new one. The pid separates
  // processes, the static counter separates threads and cache objects.
  const std::string temp =
      path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(writes.fetch_add(1));
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("cannot write " + temp + ": " + std::strerror(errno));
  Header h{kMagic,
           kFormat,
           key_,
           static_cast<uint32_t>(width),
           static_cast<uint32_t>(height),
           Fnv(name.data(), name.size()),
           Checksum(pixels)};
  const bool ok = WriteAll(fd, &h, sizeof h) && WriteAll(fd, pixels.data(), pixels.size() * 4);
  // Saved now because close may overwrite errno. A failing close counts as a failed write too,
  // since some file systems report write errors only then.
  const int err = errno;
  if (::close(fd) != 0 || !ok) {
    ::unlink(temp.c_str());
    return fail("cannot write " + temp + ": " + std::strerror(ok ? errno : err));
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int e = errno;
    ::unlink(temp.c_str());
    return fail("cannot rename " + temp + ": " + std::strerror(e));
  }
  ++stored_;
}

// The same tests as Load but without reading the pixels, so true means the file is present and
// fits, not that its checksum holds.
bool ArtCache::Holds(const std::string& name, int width, int height) const {
  if (dir_.empty() || width <= 0 || height <= 0) return false;
  const int fd = ::open(FileFor(name).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st{};
  Header h{};
  const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                  static_cast<uint64_t>(st.st_size) ==
                      sizeof(Header) + static_cast<uint64_t>(width) * height * 4 &&
                  ReadAll(fd, &h, sizeof h) && h.magic == kMagic && h.format == kFormat &&
                  h.key == key_ && h.width == static_cast<uint32_t>(width) &&
                  h.height == static_cast<uint32_t>(height) &&
                  h.nameHash == Fnv(name.data(), name.size());
  ::close(fd);
  return ok;
}

// The cache is made quiet, so the worker logs nothing. The thread starts in the body, after cache_
// and jobs_ are set; without thread support nothing is painted ahead.
ArtPrepainter::ArtPrepainter(std::string dir, uint64_t key,
                             std::vector<engine::Textures::PaintJob> jobs)
    : cache_(std::move(dir), key, true), jobs_(std::move(jobs)) {
  if constexpr (engine::kHaveThreads) {
    if (!jobs_.empty()) worker_ = std::thread([this] { Run(); });
  }
}

// Run looks at stop_ between pictures, so this waits for at most the one being painted.
ArtPrepainter::~ArtPrepainter() {
  stop_ = true;
  if (worker_.joinable()) worker_.join();
}

// Waits for the whole list, without setting stop_. The thread is no longer joinable afterwards, so
// the destructor skips its own join.
void ArtPrepainter::Wait() {
  if (worker_.joinable()) worker_.join();
}

void ArtPrepainter::Run() {
  engine::Painter::PaintAloneOnThisThread();
  for (const engine::Textures::PaintJob& job : jobs_) {
    // Once storing has failed, further painting would be wasted, as the file is the only place the
    // result goes.
    if (stop_ || cache_.failed()) return;
    // Asked before the recipe runs, so a picture already on disk costs one header read instead of
    // a painting.
    if (cache_.Holds(job.name, job.width, job.height)) continue;
    const std::vector<uint32_t> px = job.recipe();
    cache_.Store(job.name, job.width, job.height, px);
    ++painted_;
  }
}

std::string ArtCache::DefaultDir() {
#ifdef __EMSCRIPTEN__
  return {};  // the browser's file system goes with the page
#else
  // A relative XDG_CACHE_HOME is ignored, as the XDG rules ask, and HOME is tried next. With
  // neither, the empty result turns the cache off: Load, Store and Holds return at once.
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/')
    return (fs::path(xdg) / "hoopfall" / "art").string();
  if (const char* home = std::getenv("HOME"); home && *home)
    return (fs::path(home) / ".cache" / "hoopfall" / "art").string();
  return {};
#endif
}

uint64_t ArtCache::KeyFor(const std::string& assetDir) {
  const std::string stamp = std::string(HOOPFALL_VERSION) + "/" + HOOPFALL_ART_STAMP;
  uint64_t h = Fnv(stamp.data(), stamp.size());
  // Every asset file, in name order: the pictures take colours and sizes from them.
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::directory_iterator it(assetDir, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".json" && it->is_regular_file(ec)) files.push_back(it->path());
  // Directory order is unspecified, so without the sort the same assets could give different keys.
  std::sort(files.begin(), files.end());
  for (const fs::path& f : files) {
    std::string text;
    const std::string label = f.filename().string();
    // The extra byte is the string's closing zero. It marks where the name ends, so "ab" followed
    // by "c" hashes differently from "a" followed by "bc".
    h = Fnv(label.data(), label.size() + 1, h);
    if (engine::ReadRegularFile(f.string(), &text).ok()) h = Fnv(text.data(), text.size(), h);
  }
  return h;
}

}  // namespace app
