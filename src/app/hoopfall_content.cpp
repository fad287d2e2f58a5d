// The content the hoopfall program plays: the game scene built from the asset folder.

#include <memory>
#include <string>

#include "app/autoplay_bot.h"
#include "app/data_dirs.h"
#include "app/game_content.h"
#include "app/game_paths.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "game/rewards/in_app_purchase.h"
#include "game/scene/scene_builder.h"
#include "game/screens/general_functions.h"
#include "game/state/game_manager.h"

namespace app {
namespace {

class HoopfallContent final : public GameContent {
 public:
  bool Build(engine::Scene& scene, const Options& options, std::string* error) override {
    // A new game in this process starts from the launch values of the run counters.
    GameManager::ResetSession();
    // The installed tree's assets, else the source tree's; a settings file or
    // --set assets.dir=... points the game at another copy (a modded set).
    const std::string dir = engine::Settings::GetString("assets.dir", FindDataDirs().assets);
    engine::Log::Info("assets: " + dir);
    // A player's window opens without waiting for the sounds (they arrive a few frames in);
    // the runs that must sound and dump the same every time wait for them.
    const bool waitForSounds = options.headless || options.render || !options.script.empty() ||
                               !options.record.empty() || !options.replay.empty();
    if (!BuildGameScene(scene, dir, error, waitForSounds)) return false;
    RegisterGamePaths();
    assetDir_ = dir;
    return true;
  }

  std::string ArtSourceDir() const override { return assetDir_; }

  std::unique_ptr<Bot> MakeBot(engine::Scene& scene) override {
    return std::make_unique<AutoplayBot>(scene, false);
  }

  bool SendCommand(std::string_view key, bool shop, std::string* why) override {
    if (shop) {
      if (!InAppPurchase::instance) {
        *why = "the shop is not built";
        return false;
      }
      InAppPurchase::instance->ButtonClick(key);
      return true;
    }
    if (!GeneralFunctions::instance) {
      *why = "the screens are not built";
      return false;
    }
    GeneralFunctions::instance->ButtonClick(key);
    return true;
  }

  void HashState(engine::Scene& /*scene*/, uint64_t& hash) override {
    // FNV-1a over the run's counters.
    for (long long v : {static_cast<long long>(GameManager::Score),
                        static_cast<long long>(GameManager::LevelCount),
                        static_cast<long long>(GameManager::Coins)}) {
      for (int i = 0; i < 8; ++i) {
        hash ^= static_cast<uint64_t>(v >> (8 * i)) & 0xffu;
        hash *= 1099511628211ULL;
      }
    }
  }

 private:
  std::string assetDir_;
};

}  // namespace

std::unique_ptr<GameContent> MakeDefaultContent() {
  return std::make_unique<HoopfallContent>();
}

}  // namespace app
