#include "game/services/ad_manager.h"

#include "engine/log.h"
#include "game/state/reward_routing.h"

AdManager::~AdManager() {
  if (instance == this) instance = nullptr;
}

void AdManager::OnCreate() {
  instance = this;
}

void AdManager::ButtonClick(std::string_view key) {
  requests_.emplace_back(key);
  engine::Log::Info("AdManager: " + std::string(key) + " requested; no ad network is connected");
}

void AdManager::OnUserEarnedRewardEvents() {
  RouteReward();
}
