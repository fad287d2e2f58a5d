#include "game/rewards/in_app_purchase.h"

#include "game/gameplay/game_play_manager.h"
#include "game/screens/general_functions.h"
#include "game/screens/sound_manager.h"
#include "game/state/game_manager.h"

InAppPurchase::~InAppPurchase() {
  if (instance != this) return;
  instance = nullptr;
  GameManager::adCountDefault = nullptr;
}

void InAppPurchase::OnCreate() {
  instance = this;
  GameManager::adCountDefault = [this](int ballNo) {
    return ballNo >= 0 && ballNo < static_cast<int>(ballAdsList.size()) ? ballAdsList[ballNo] : 0;
  };
}

void InAppPurchase::OnStart() {
  gamePlayManager = GamePlayManager::Instance;
  generalFunctions = GeneralFunctions::instance;
  soundManager = SoundManager::instance;
  GameManager::totalBallCount = static_cast<int>(ballPriceList.size());
}

int InAppPurchase::GetActiveBallInUse() const {
  const int count = static_cast<int>(ballPriceList.size());
  for (int i = 0; i < count; ++i)
    if (GameManager::GetBallIndex(i) == 1) return i;
  return 0;
}
