/*
 * Keeps the textures in one process-wide list, addressed by handles that hold the index plus one,
 * so id 0 means no texture. A picture arrives either as finished pixels or as a recipe, which runs
 * only when its pixels are needed and no cached copy fits. Released pixels come back by the same
 * route. Nothing here takes a lock on the list, the cache pointer or the paint counter.
 */
#include "engine/texture.h"

#include <algorithm>
#include <deque>

#include "engine/log.h"

namespace engine {
namespace {
// A deque keeps Texture addresses stable as textures are added.
std::deque<Texture>& Store() {
  static std::deque<Texture> store;
  return store;
}
PixelCache* g_cache = nullptr;
size_t g_painted = 0;

Texture* At(SpriteHandle h) {
  auto& store = Store();
  if (h.id == 0 || h.id > store.size()) return nullptr;
  return &store[h.id - 1];
}

// A name already in the list is overwritten in place, so handles given out earlier show the new
// picture. The raised version makes Opaque work out its answer again.
SpriteHandle Put(std::string name, int width, int height, std::vector<uint32_t> pixels,
                 PixelRecipe recipe) {
  auto& store = Store();
  const bool painted = static_cast<bool>(recipe);
  for (size_t i = 0; i < store.size(); ++i) {
    Texture& t = store[i];
    if (t.name != name) continue;
    t.width = width;
    t.height = height;
    t.pixels = std::move(pixels);
    t.recipe = std::move(recipe);
    t.isStatic = painted;
    ++t.version;
    return SpriteHandle{static_cast<uint32_t>(i + 1)};
  }
  Texture t;
  t.name = std::move(name);
  t.width = width;
  t.height = height;
  t.pixels = std::move(pixels);
  t.recipe = std::move(recipe);
  t.isStatic = painted;
  store.push_back(std::move(t));
  return SpriteHandle{static_cast<uint32_t>(store.size())};
}

// Makes a painted picture's pixels: the cache's checked copy, or a fresh painting (kept in
// the cache for the next run).
void Make(Texture& t) {
  if (!t.pixels.empty() || !t.recipe) return;
  const size_t want = static_cast<size_t>(std::max(0, t.width)) * std::max(0, t.height);
  // The cached copy counts only if its length fits: a 4x4 picture needs 16 pixels. Otherwise the
  // recipe's result replaces whatever was loaded.
  if (g_cache && g_cache->Load(t.name, t.width, t.height, &t.pixels) && t.pixels.size() == want)
    return;
  t.pixels = t.recipe();
  ++g_painted;
  // A painting of the wrong length is logged and returns before the store, so it never enters the
  // cache.
  if (t.pixels.size() != want) {
    Log::Error("texture '" + t.name + "': painted " + std::to_string(t.pixels.size()) +
               " pixels for " + std::to_string(t.width) + "x" + std::to_string(t.height));
    return;
  }
  if (g_cache) g_cache->Store(t.name, t.width, t.height, t.pixels);
}
}  // namespace

SpriteHandle Textures::Add(std::string name, int width, int height, std::vector<uint32_t> pixels) {
  return Put(std::move(name), width, height, std::move(pixels), nullptr);
}

SpriteHandle Textures::AddPainted(std::string name, int width, int height, PixelRecipe recipe) {
  return Put(std::move(name), width, height, {}, std::move(recipe));
}

SpriteHandle Textures::Find(std::string_view name) {
  auto& store = Store();
  for (size_t i = 0; i < store.size(); ++i)
    if (store[i].name == name) return SpriteHandle{static_cast<uint32_t>(i + 1)};
  return {};
}

const Texture* Textures::Get(SpriteHandle h) { return At(h); }

// The pixels are made before the recipe is dropped, since nothing could make them afterwards.
// Without a recipe ReleasePixels leaves the texture alone, so the caller's changes are not thrown
// away.
Texture* Textures::GetMutable(SpriteHandle h) {
  Texture* t = At(h);
  if (!t) return nullptr;
  Make(*t);
  t->recipe = nullptr;
  t->isStatic = false;
  return t;
}

const std::vector<uint32_t>& Textures::Pixels(SpriteHandle h) {
  static const std::vector<uint32_t> kNone;
  Texture* t = At(h);
  if (!t) return kNone;
  Make(*t);
  return t->pixels;
}

bool Textures::Opaque(SpriteHandle h) {
  Texture* t = At(h);
  if (!t) return false;
  if (t->opaqueVersion != t->version) {
    const std::vector<uint32_t>& px = Pixels(h);
    t->opaque = !px.empty() &&
                std::all_of(px.begin(), px.end(), [](uint32_t p) { return (p >> 24) == 0xff; });
    t->opaqueVersion = t->version;
  }
  return t->opaque;
}

void Textures::ReleasePixels(SpriteHandle h) {
  Texture* t = At(h);
  // Only pixels that a recipe can make again are dropped.
  if (!t || !t->isStatic || !t->recipe || t->pixels.empty()) return;
  if (t->opaqueVersion != t->version) Opaque(h);  // known without making the pixels again
  // Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
  std::vector<uint32_t>().swap(t->pixels);
}

void Textures::MakeAll() {
  for (Texture& t : Store()) Make(t);
}

std::vector<Textures::PaintJob> Textures::Unmade() {
  std::vector<PaintJob> jobs;
  for (const Texture& t : Store())
    if (t.recipe && t.pixels.empty()) jobs.push_back({t.name, t.width, t.height, t.recipe});
  return jobs;
}

// The pointer is kept but never deleted here, so the cache must outlive its use; null turns
// caching off.
void Textures::SetCache(PixelCache* cache) { g_cache = cache; }

size_t Textures::Count() { return Store().size(); }

// Counts only pixels held now: a made 256x256 picture adds 262144 bytes, an unmade or released one
// adds 0.
size_t Textures::ResidentBytes() {
  size_t bytes = 0;
  for (const Texture& t : Store()) bytes += t.pixels.size() * sizeof(uint32_t);
  return bytes;
}

size_t Textures::PaintedCount() { return g_painted; }

// The cache pointer and the paint count stay as they are.
void Textures::Clear() { Store().clear(); }

}  // namespace engine
