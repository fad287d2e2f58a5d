#include "game/services/survey_manager.h"

#include "engine/log.h"
#include "game/state/game_manager.h"
#include "game/state/reward_routing.h"

namespace {
constexpr int kSurveyCoins = 50;
}  // namespace

SurveyManager::~SurveyManager() {
  if (instance == this) instance = nullptr;
}

void SurveyManager::OnCreate() {
  instance = this;
}

void SurveyManager::OnSurveyButtonClick() {
  ++buttonClicks_;
  engine::Log::Info("SurveyManager: surveys are not connected yet; nothing is shown");
}

void SurveyManager::SurveyCompleted() {
  GameManager::SetCoins(GameManager::GetCoins() + kSurveyCoins);
  RouteReward();
}
