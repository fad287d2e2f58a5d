#include "game/state/reward_routing.h"

#include "game/state/game_manager.h"

namespace {

unsigned gRequests = 0;

}  // namespace

void RequestReward(int code) {
  GameManager::RewardPurpose = code;
  ++gRequests;
}

unsigned RewardRequests() {
  return gRequests;
}
