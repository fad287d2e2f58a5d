// One content file taken from the input, the other three shipped: parsing and every check
// of the loader run on it. The first byte picks the file (0 scene, 1 sublevels, 2 balls,
// 3 themes); the rest is its text. A refused file is fine; a crash, undefined behaviour or a
// leak is not.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>

#include "game/scene/asset_loader.h"

namespace {

content::AssetDocs& Docs() {
  static content::AssetDocs docs = [] {
    content::AssetDocs d;
    std::string error;
    if (!content::ReadAssetDocs(HOOPFALL_ASSET_DIR, &d, &error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::abort();
    }
    return d;
  }();
  return docs;
}

nlohmann::json& Slot(content::AssetDocs& docs, uint8_t which) {
  switch (which % 4) {
    case 0:
      return docs.scene;
    case 1:
      return docs.sublevels;
    case 2:
      return docs.balls;
    default:
      return docs.themes;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  nlohmann::json doc = nlohmann::json::parse(data + 1, data + size, nullptr, false);
  if (doc.is_discarded()) return 0;
  content::AssetDocs& docs = Docs();
  nlohmann::json& slot = Slot(docs, data[0]);
  // Swap the input in and the shipped file back out, so the other three are never copied.
  slot.swap(doc);
  content::AssetSet out;
  std::string error;
  const bool ok = content::ParseAssets(docs, "fuzz", &out, &error);
  slot.swap(doc);
  // A refusal always says why.
  if (!ok && error.empty()) std::abort();
  return 0;
}
