#pragma once
/// The painted pictures kept between runs, one file per picture in the per-user cache folder
/// ($XDG_CACHE_HOME/hoopfall/art, else ~/.cache/hoopfall/art), so a later start loads what the
/// first one painted. Every file carries the key of what painted it (the program's version, the
/// painting code and the asset files the pictures are made from), its picture's name and size
/// and a checksum of its pixels; a file that disagrees on any of them, or is cut short, is
/// ignored and painted again. Files are written to a temporary name and renamed, so a reader
/// never sees half a file; a folder that cannot be written only costs a log line.
///
/// An ArtCache is used from one thread. ArtPrepainter paints the pictures no frame has needed
/// yet into the cache on a thread of its own, so their first showing loads instead of painting.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/texture.h"

namespace app {

class ArtCache final : public engine::PixelCache {
 public:
  /// A cache in `dir` for pictures made under `key`. A quiet cache writes nothing to the log
  /// (the log is the main thread's); its counters still say what happened.
  ArtCache(std::string dir, uint64_t key, bool quiet = false);

  bool Load(const std::string& name, int width, int height, std::vector<uint32_t>* out) override;
  void Store(const std::string& name, int width, int height,
             const std::vector<uint32_t>& pixels) override;
  /// Whether a file of this picture's key, name and size is there (its pixels unread: Load
  /// still checks them).
  bool Holds(const std::string& name, int width, int height) const;
  /// Whether storing has failed (the folder cannot be written).
  bool failed() const { return warned_; }

  const std::string& dir() const { return dir_; }
  uint64_t key() const { return key_; }
  /// The file a picture is kept in.
  std::string FileFor(const std::string& name) const;
  int loaded() const { return loaded_; }
  int stored() const { return stored_; }
  int rejected() const { return rejected_; }

  /// The per-user cache folder for the art, or empty where there is none (the web build).
  static std::string DefaultDir();
  /// The key for pictures painted by this program from the files in `assetDir`.
  static uint64_t KeyFor(const std::string& assetDir);

 private:
  std::string dir_;
  uint64_t key_;
  bool quiet_;
  bool dirReady_ = false, warned_ = false;
  int loaded_ = 0, stored_ = 0, rejected_ = 0;
};

/// Paints pictures into a cache on a worker thread, one at a time (one picture's pixels held
/// at most), skipping those the cache already holds. Where there are no threads (the web
/// build) it does nothing: pictures are painted when first shown, as always.
class ArtPrepainter {
 public:
  ArtPrepainter(std::string dir, uint64_t key, std::vector<engine::Textures::PaintJob> jobs);
  /// Stops after the picture being painted.
  ~ArtPrepainter();
  ArtPrepainter(const ArtPrepainter&) = delete;
  ArtPrepainter& operator=(const ArtPrepainter&) = delete;

  /// Waits until every picture is in the cache (tests).
  void Wait();
  /// Pictures painted and stored so far.
  int painted() const { return painted_.load(); }

 private:
  void Run();
  ArtCache cache_;
  std::vector<engine::Textures::PaintJob> jobs_;
  std::atomic<bool> stop_{false};
  std::atomic<int> painted_{0};
  std::thread worker_;
};

}  // namespace app
