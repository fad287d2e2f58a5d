#include "engine/texture.h"

#include <deque>

namespace engine {
namespace {
// A deque keeps Texture addresses stable as textures are added.
std::deque<Texture>& Store() {
  static std::deque<Texture> store;
  return store;
}
}  // namespace

SpriteHandle Textures::Add(std::string name, int width, int height, std::vector<uint32_t> pixels) {
  auto& store = Store();
  for (size_t i = 0; i < store.size(); ++i) {
    if (store[i].name == name) {
      store[i].width = width;
      store[i].height = height;
      store[i].pixels = std::move(pixels);
      ++store[i].version;
      return SpriteHandle{static_cast<uint32_t>(i + 1)};
    }
  }
  store.push_back(Texture{std::move(name), width, height, std::move(pixels), 1});
  return SpriteHandle{static_cast<uint32_t>(store.size())};
}

SpriteHandle Textures::Find(std::string_view name) {
  auto& store = Store();
  for (size_t i = 0; i < store.size(); ++i)
    if (store[i].name == name) return SpriteHandle{static_cast<uint32_t>(i + 1)};
  return {};
}

const Texture* Textures::Get(SpriteHandle h) { return GetMutable(h); }
Texture* Textures::GetMutable(SpriteHandle h) {
  auto& store = Store();
  if (h.id == 0 || h.id > store.size()) return nullptr;
  return &store[h.id - 1];
}
size_t Textures::Count() { return Store().size(); }
void Textures::Clear() { Store().clear(); }

}  // namespace engine
