/*
 * Backs the in-memory store with one ordered map of int-or-string variants and holds the pointer
 * through which Prefs reaches the store in use. Prefs::Get can be called before Install, because
 * it then falls back to a store of its own.
 */
#include "engine/prefs.h"

namespace engine {

int MemoryPrefStore::GetInt(std::string_view key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (auto* v = std::get_if<int>(&it->second)) return *v;
  return defaultValue;
}
void MemoryPrefStore::SetInt(std::string_view key, int value) {
  // Replaces the type along with the value: after SetString on the same key, GetInt sees a string
  // and returns its default.
  values_.insert_or_assign(std::string(key), value);
}
std::string MemoryPrefStore::GetString(std::string_view key, std::string_view defaultValue) const {
  auto it = values_.find(key);
  if (it != values_.end()) {
    if (auto* v = std::get_if<std::string>(&it->second)) return *v;
  }
  return std::string(defaultValue);
}
void MemoryPrefStore::SetString(std::string_view key, std::string_view value) {
  values_.insert_or_assign(std::string(key), std::string(value));
}
bool MemoryPrefStore::HasKey(std::string_view key) const { return values_.contains(key); }
void MemoryPrefStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
}
void MemoryPrefStore::DeleteAll() { values_.clear(); }
std::map<std::string, std::variant<int, std::string>, std::less<>> MemoryPrefStore::Snapshot()
    const {
  return values_;
}

namespace {
PrefStore* gStore = nullptr;
}

void Prefs::Install(PrefStore* store) { gStore = store; }
PrefStore& Prefs::Get() {
  // Values written to the fallback stay there; a later Install does not carry them over.
  if (!gStore) {
    static MemoryPrefStore fallback;
    return fallback;
  }
  return *gStore;
}

}  // namespace engine
