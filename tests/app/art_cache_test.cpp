// Painted pictures kept on disk between runs: a good file is loaded instead of painting, and
// anything wrong with a file (damage, a cut, another version's key, another picture) makes the
// picture be painted again and the file be written afresh. A folder that cannot be written
// costs one log line, never a picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/art_cache.h"
#include "engine/log.h"
#include "engine/texture.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using test_support::TempDir;

// Each test gives an ArtCache a folder inside its own TempDir and a key, and has pictures made
// through engine::Textures while that cache is set. The outcome is read from two sides: the
// Painted counter tells whether the recipe ran, and the cache's own counts tell whether the file
// was loaded, stored or rejected. Width and height differ, so the swapped size is another picture
// with the same 15 pixels.
constexpr int kW = 5, kH = 3;

// The largest index is 14 and 14 * 17 = 238 still fits a byte, so no two pixels of a picture are
// alike; the salt tells one picture from another.
std::vector<uint32_t> Picture(uint32_t salt) {
  std::vector<uint32_t> px(kW * kH);
  for (size_t i = 0; i < px.size(); ++i) px[i] = engine::PackRGBA(uint8_t(i * 17), uint8_t(salt), 40, 255);
  return px;
}

/// Registers the test picture (as a start of the game would) and counts its paintings.
/// The count outlives the test: the store keeps the recipe for the rest of the process.
struct Painted {
  std::shared_ptr<std::atomic<int>> count = std::make_shared<std::atomic<int>>(0);
  int paintings() const { return *count; }
  engine::SpriteHandle Register(const std::string& name = "test.cached", int w = kW,
                                int h = kH) {
    // The recipe captures its own copy of the shared pointer, not this, so it can still run after
    // the Painted object is gone.
    return engine::Textures::AddPainted(name, w, h, [count = count, w, h] {
      ++*count;
      return Painting(w, h);
    });
  }
  // Picks the first w * h pixels and pads what is missing: 5 x 3 is exactly Picture(7), while 4 x
  // 4 needs 16 and gets one filler pixel.
  static std::vector<uint32_t> Painting(int w, int h) {
    std::vector<uint32_t> px = Picture(7);
    px.resize(size_t(w) * h, 0xff00ff00u);
    return px;
  }
};

/// A run of the game with this cache: the picture registered afresh and its pixels made.
std::vector<uint32_t> StartWith(app::ArtCache& cache, Painted& painted, const std::string& name = "test.cached",
                          int w = kW, int h = kH) {
  engine::Textures::SetCache(&cache);
  // Registering the name again must drop the pixels made before, or a second start would be served
  // from memory and never reach the cache.
  const engine::SpriteHandle s = painted.Register(name, w, h);
  std::vector<uint32_t> px = engine::Textures::Pixels(s);
  // The caches are locals of the tests and the store is handed a plain pointer, so it is taken
  // back before the cache can go out of scope.
  engine::Textures::SetCache(nullptr);
  return px;
}

TEST(ArtCache, ALaterRunLoadsThePictureInsteadOfPaintingIt) {
  TempDir tmp;
  Painted painted;
  app::ArtCache first(tmp / "art", 11);
  EXPECT_EQ(StartWith(first, painted), Picture(7));
  EXPECT_EQ(painted.paintings(), 1);
  EXPECT_EQ(first.stored(), 1);
  EXPECT_TRUE(fs::is_regular_file(first.FileFor("test.cached")));
  // Nothing but the file is left behind (the temporary name was renamed).
  EXPECT_EQ(std::distance(fs::directory_iterator(tmp / "art"), fs::directory_iterator{}), 1);

  // A new object on the same folder and key starts its counts at zero, so what it loads can only
  // have come from the file.
  app::ArtCache second(tmp / "art", 11);
  EXPECT_EQ(StartWith(second, painted), Picture(7));
  EXPECT_EQ(painted.paintings(), 1) << "painted although the cache held it";
  EXPECT_EQ(second.loaded(), 1);
}

TEST(ArtCache, AWrongFileIsIgnoredPaintedAgainAndRewritten) {
  struct Case {
    const char* what;
    std::function<void(const std::string& file, const TempDir& tmp)> spoil;
  };
  // Overwrites one byte and keeps the length. A negative position counts from the end; opening for
  // both reading and writing keeps the file from being emptied.
  auto patch = [](const std::string& file, std::streamoff at, char byte) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(at, at < 0 ? std::ios::end : std::ios::beg);
    f.put(byte);
  };
  const Case cases[] = {
      {"a damaged pixel", [&](const std::string& f, const TempDir&) { patch(f, -3, 0x55); }},
      {"a damaged header", [&](const std::string& f, const TempDir&) { patch(f, 1, 'x'); }},
      {"cut short",
       [](const std::string& f, const TempDir&) { fs::resize_file(f, fs::file_size(f) - 4); }},
      {"empty", [](const std::string& f, const TempDir&) { fs::resize_file(f, 0); }},
      {"one pixel longer",
       [](const std::string& f, const TempDir&) {
         // The length is passed because the four bytes are zeros, which a C string would end at.
         std::ofstream(f, std::ios::app | std::ios::binary).write("\0\0\0\0", 4);
       }},
      {"painted by another version (key)",
       [](const std::string&, const TempDir& tmp) {
         // The very same pixels: only the key tells the file is stale.
         app::ArtCache old(tmp / "art", 12);
         old.Store("test.cached", kW, kH, Picture(7));
       }},
      {"another picture's file under this name",
       [](const std::string& f, const TempDir& tmp) {
         app::ArtCache c(tmp / "art", 11);
         // Key, size and form are all right here; only the name the picture was stored under
         // differs from the one asked for.
         c.Store("test.other", kW, kH, Picture(99));
         fs::rename(c.FileFor("test.other"), f);
       }},
      {"the picture at another size",
       [](const std::string&, const TempDir& tmp) {
         app::ArtCache c(tmp / "art", 11);
         // 3 x 5 has as many pixels as 5 x 3, so the length of the file cannot give the mismatch
         // away.
         c.Store("test.cached", kH, kW, Picture(99));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir tmp;
    Painted painted;
    app::ArtCache first(tmp / "art", 11);
    StartWith(first, painted);
    c.spoil(first.FileFor("test.cached"), tmp);

    app::ArtCache second(tmp / "art", 11);
    EXPECT_EQ(StartWith(second, painted), Picture(7));
    // One painting by the first run and one after the file was refused.
    EXPECT_EQ(painted.paintings(), 2) << "the file was trusted";
    EXPECT_EQ(second.loaded(), 0);
    EXPECT_EQ(second.rejected(), 1);
    EXPECT_EQ(second.stored(), 1) << "the bad file was not replaced";

    app::ArtCache third(tmp / "art", 11);
    EXPECT_EQ(StartWith(third, painted), Picture(7));
    EXPECT_EQ(third.loaded(), 1) << "the rewritten file does not load";
  }
}

TEST(ArtCache, AFolderThatCannotBeWrittenOnlyLogsOnce) {
  TempDir tmp;
  // A plain file where a parent folder should be makes creating the folder fail even for root,
  // which permissions would not.
  std::ofstream(tmp / "plain-file") << "not a folder";
  app::ArtCache cache(tmp / "plain-file/art", 11);
  Painted painted;
  engine::Log::ClearCaptured();
  EXPECT_EQ(StartWith(cache, painted, "test.a"), Picture(7));
  EXPECT_EQ(StartWith(cache, painted, "test.b"), Picture(7));
  EXPECT_EQ(painted.paintings(), 2);
  EXPECT_EQ(cache.stored(), 0);
  EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), 1) << engine::Log::Captured();
  EXPECT_NE(engine::Log::Captured().find(tmp / "plain-file/art"), std::string::npos)
      << engine::Log::Captured();
  EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 0);
}

TEST(ArtCache, TheKeyFollowsTheAssetFiles) {
  TempDir tmp;
  // Both versions of this file are 8 bytes long, so a key made from names and sizes alone would
  // miss the change.
  std::ofstream(tmp / "themes.json") << R"({"a": 1})";
  std::ofstream(tmp / "notes.txt") << "not an asset";
  const uint64_t key = app::ArtCache::KeyFor(tmp.path());
  EXPECT_EQ(app::ArtCache::KeyFor(tmp.path()), key);
  std::ofstream(tmp / "notes.txt") << "still not an asset";
  EXPECT_EQ(app::ArtCache::KeyFor(tmp.path()), key) << "a file that is not an asset counted";
  std::ofstream(tmp / "themes.json") << R"({"a": 2})";
  EXPECT_NE(app::ArtCache::KeyFor(tmp.path()), key) << "a changed asset kept the key";
}

}  // namespace

namespace {

TEST(ArtCache, PaintingAheadFillsTheCacheWithoutMakingThePicturesHere) {
  TempDir tmp;
  Painted a, b;
  const engine::SpriteHandle first = a.Register("test.ahead.a");
  const engine::SpriteHandle second = b.Register("test.ahead.b", 4, 4);
  // The store is shared by the whole process, so the count is compared with its value here, not
  // with zero.
  const size_t paintedHere = engine::Textures::PaintedCount();
  {
    app::ArtCache writer(tmp / "art", 11);
    writer.Store("test.ahead.b", 4, 4, Painted::Painting(4, 4));  // already there
    std::vector<engine::Textures::PaintJob> jobs;
    // Pictures registered by other tests may be unmade too; the prefix keeps only these two.
    for (engine::Textures::PaintJob& job : engine::Textures::Unmade())
      if (job.name.starts_with("test.ahead.")) jobs.push_back(std::move(job));
    ASSERT_EQ(jobs.size(), 2u);
    app::ArtPrepainter ahead(tmp / "art", 11, std::move(jobs));
    ahead.Wait();
    EXPECT_EQ(ahead.painted(), 1);
  }
  EXPECT_EQ(a.paintings(), 1);
  EXPECT_EQ(b.paintings(), 0) << "painted what the cache held";
  EXPECT_TRUE(engine::Textures::Get(first)->pixels.empty()) << "made here";
  EXPECT_EQ(engine::Textures::PaintedCount(), paintedHere);

  // The game's first showing of the picture then loads it.
  app::ArtCache later(tmp / "art", 11);
  engine::Textures::SetCache(&later);
  EXPECT_EQ(engine::Textures::Pixels(first), Picture(7));
  EXPECT_EQ(engine::Textures::Pixels(second), Painted::Painting(4, 4));
  engine::Textures::SetCache(nullptr);
  // One file came from the painter working ahead, the other from the writer above.
  EXPECT_EQ(later.loaded(), 2);
  EXPECT_EQ(a.paintings(), 1);
}

}  // namespace
