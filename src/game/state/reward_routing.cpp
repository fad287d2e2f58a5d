#include "game/state/reward_routing.h"

#include <string>

#include "engine/log.h"
#include "game/gameplay/game_play_manager.h"
#include "game/rewards/in_app_purchase.h"
#include "game/screens/general_functions.h"
#include "game/state/constants.h"
#include "game/state/game_manager.h"

using Constants::Utility;

namespace {

unsigned gRequests = 0;

void Missing(int code, std::string_view what) {
  engine::Log::Warning("Reward " + std::to_string(code) + ": no " + std::string(what) +
                       " in the scene; that part of the reward is skipped");
}

}  // namespace

void RouteReward() {
  const int code = GameManager::RewardPurpose;
  switch (code) {
    case 1:
      if (InAppPurchase::instance)
        InAppPurchase::instance->GrantReward();
      else
        Missing(code, "shop");
      break;
    case 2:
      if (GeneralFunctions::instance)
        GeneralFunctions::instance->PopUpOnOff(0);
      else
        Missing(code, "screen controller");
      if (GamePlayManager::Instance)
        GamePlayManager::Instance->Revive();
      else
        Missing(code, "run manager");
      // The reward is the revive itself; the life is added on top, so a revive by ad or survey
      // never costs one of the lives the player had stored.
      GameManager::SetLives(GameManager::GetLives() + 1);
      break;
    case 3:
      if (GeneralFunctions::instance)
        GeneralFunctions::instance->ButtonClick(Utility::GRANT_RANDOM_REWARD);
      else
        Missing(code, "screen controller");
      break;
    case 4:
      if (GeneralFunctions::instance)
        GeneralFunctions::instance->ButtonClick(Utility::PLAY_MORE_AFTER_AD);
      else
        Missing(code, "screen controller");
      break;
    default:
      // 0 is "nothing pending"; other values are written by nothing.
      break;
  }
}

void RequestReward(int code) {
  GameManager::RewardPurpose = code;
  ++gRequests;
}

unsigned RewardRequests() {
  return gRequests;
}
