#include "game/services/play_game_services.h"

#include <string>

#include "engine/log.h"
#include "game/state/game_manager.h"

PlayGameServices::~PlayGameServices() {
  if (instance == this) instance = nullptr;
}

void PlayGameServices::OnCreate() {
  instance = this;
}

void PlayGameServices::ReportScoreToLeaderBoard() {
  int best = GameManager::GetHighScore();
  reports_.push_back(best);
  engine::Log::Info("Play Service Not Initialized (best score " + std::to_string(best) +
                    " not reported)");
}

void PlayGameServices::LoadLocalUserHighScore() {
  engine::Log::Info("Scorenot Loaded");
}

void PlayGameServices::ShowLeaderBoard() {
  engine::Log::Info("Not Initialized Google Play (no leaderboard to show)");
}
