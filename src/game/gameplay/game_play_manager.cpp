#include "game/gameplay/game_play_manager.h"

#include <charconv>

#include "engine/log.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/time.h"
#include "game/gameplay/boundry_trigger.h"
#include "game/gameplay/camera_follow.h"
#include "game/gameplay/player.h"
#include "game/rewards/in_app_purchase.h"
#include "game/screens/general_functions.h"
#include "game/screens/sound_manager.h"
#include "game/services/ad_manager.h"
#include "game/services/play_game_services.h"
#include "game/state/constants.h"
#include "game/state/game_manager.h"
#include "game/state/reward_routing.h"
#include "platform/services/service_registry.h"

using Constants::Utility;

namespace {
constexpr float kSpacing = 10.413f;
constexpr int kStartLayout = 4;
constexpr size_t kTrimAt = 6;
constexpr float kLoadingStep = 0.04f;
constexpr float kLoadingSteps = 100.0f;
constexpr double kGameOverPause = 1.3;
constexpr double kRestartDelay = 0.5;

Player* BallOf(CameraFollow* follow) {
  return follow && follow->Player ? follow->Player->GetComponent<Player>() : nullptr;
}
}  // namespace

GamePlayManager::~GamePlayManager() {
  if (Instance == this) Instance = nullptr;
}

void GamePlayManager::OnCreate() {
  Instance = this;
  // The column peaks at 6 entries; reserving keeps appends off the heap during play.
  Level.reserve(kTrimAt + 2);
}

void GamePlayManager::OnStart() {
  adManager = AdManager::instance;
  soundManager = SoundManager::instance;
  inAppPurchase = InAppPurchase::instance;
  generalFunctions = GeneralFunctions::instance;
  LoadingPerct = 0.0f;
  cameraFollow = CameraFollow::Instance;
  if (generalFunctions) generalFunctions->PopUpOnOff(8);
  StartSequence(StartTimerCounter());
}

// ---- Level stream -------------------------------------------------------------------------

bool GamePlayManager::InLevel(const engine::GameObject& sublevel) const {
  for (const engine::GameObject* g : Level)
    if (g->name() == sublevel.name()) return true;
  return false;
}

engine::GameObject* GamePlayManager::SelectRandomSublevel() {
  const int level = GameManager::LevelCount;
  int lo = 0, hi = 11;
  if (level >= 35) {
    lo = 20;
    hi = static_cast<int>(subLevels.size());
  } else if (level >= 21) {
    hi = 20;
  }
  // A pool smaller than the ranges assume would index past its end or never find a free
  // sublevel; such a scene gets an error instead of a hang.
  if (hi > static_cast<int>(subLevels.size())) hi = static_cast<int>(subLevels.size());
  bool anyFree = false;
  for (int i = lo; i < hi && !anyFree; ++i) anyFree = subLevels[i] && !InLevel(*subLevels[i]);
  if (!anyFree) {
    engine::Log::Error("GamePlayManager: no free sublevel to draw; the pool is too small");
    return nullptr;
  }
  for (;;) {
    engine::GameObject* candidate = subLevels[engine::Random::Range(lo, hi)];
    if (candidate && !InLevel(*candidate)) return candidate;
  }
}

void GamePlayManager::LevelHandler() {
  engine::GameObject* next = SelectRandomSublevel();
  if (!next) return;
  Level.push_back(next);
  if (engine::GameObject* ring = next->Find(Utility::RING)) ring->SetActive(true);
  engine::Vec3 at =
      Level.size() >= 2 ? Level[Level.size() - 2]->transform().position() : transform().position();
  at.y -= kSpacing;
  next->transform().SetPosition(at);
  next->SetActive(true);

  const int level = GameManager::LevelCount;
  engine::GameObject* heart = next->Find(Utility::HEART);
  if (level >= 3) GameManager::SetFirstHeart();
  if (level == 2 && GameManager::GetFisrtHeart() >= 1) {
    if (heart) heart->SetActive(true);
    GameManager::SetFirstHeart();
  }
  if (level >= 1 && level % 20 == 0 && heart) heart->SetActive(true);

  if (Level.size() == kTrimAt) {
    engine::GameObject* top = Level.front();
    Level.erase(Level.begin());
    top->SetActive(false);
  }
}

void GamePlayManager::SetStartLevel() {
  runStartedAt_ = engine::Time::time();
  SetActiveBallEnabled();
  const engine::Vec3 top = transform().position();
  for (int a = 0; a < kStartLayout; ++a) {
    engine::GameObject* sub = SelectRandomSublevel();
    if (!sub) return;
    Level.push_back(sub);
    sub->transform().SetPosition({top.x, top.y - static_cast<float>(a) * kSpacing, top.z});
    sub->SetActive(true);
    if (engine::GameObject* ring = sub->Find(Utility::RING)) ring->SetActive(true);
  }
}

void GamePlayManager::ResetSubLevels() {
  GameManager::Score = 0;
  Level.clear();
  for (engine::GameObject* sub : subLevels) {
    if (!sub) continue;
    sub->transform().SetPosition({0.0f, 0.0f, 0.0f});
    sub->SetActive(false);
  }
}

void GamePlayManager::SetActiveBallEnabled() {
  for (engine::GameObject* ball : Balls)
    if (ball) ball->SetActive(false);
  int i = inAppPurchase ? inAppPurchase->GetActiveBallInUse() : 0;
  if (i < 0 || i >= static_cast<int>(Balls.size()) || !Balls[i]) {
    engine::Log::Error("GamePlayManager: the ball in use has no ball object");
    return;
  }
  Balls[i]->SetActive(true);
  if (cameraFollow) cameraFollow->Player = Balls[i];
}

// ---- Run lifecycle ------------------------------------------------------------------------

engine::Sequence GamePlayManager::StartTimerCounter() {
  co_await engine::WaitSeconds(kLoadingStep);
  LoadingPerct += 1.0f;
  if (LoadingPerct != kLoadingSteps) {
    GameManager::LoadingNo = LoadingPerct;
    StartSequence(StartTimerCounter());
    co_return;
  }
  // The bar is left at 99: the home screen replaces it at once.
  if (adManager) {
    adManager->ButtonClick(Utility::REQUEST_REWARDED_AD);
    adManager->ButtonClick(Utility::REQUEST_INTERSTITIAL_AD);
    adManager->ButtonClick(Utility::REQUEST_BOTTOM_BANNER_AD);
  }
  if (generalFunctions) generalFunctions->PopUpOnOff(1);
  if (GameManager::LastActiveNotificationChannelName) {
    const std::string& id = *GameManager::LastActiveNotificationChannelName;
    int channel = 0;
    auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), channel);
    if (ec != std::errc() || end != id.data() + id.size()) {
      engine::Log::Warning("GamePlayManager: launch notification channel is not a number");
      GameManager::LastActiveNotificationChannelName.reset();
    } else if (GeneralFunctions::instance) {
      GeneralFunctions::instance->RedirectToNotificationSpecificPopup(channel);
    }
  }
}

engine::Sequence GamePlayManager::GameOver() {
  const int run = runsLeft_;
  if (soundManager) soundManager->PlaySound(Utility::GAMEOVER);
  GameManager::isGameStarted = false;
  if (Player* ball = BallOf(cameraFollow)) ball->SetGameOverConstraints();
  // The run's coins, those a revive withheld included, reach the wallet here once.
  GameManager::SetCoins(GameManager::GetCoins() + GameManager::Coins);
  coinsWithheld_ = 0;
  coinsBanked_ = true;
  if (GameManager::Score >= GameManager::GetHighScore() && GameManager::Score >= 1) {
    GameManager::SetHighScore(GameManager::Score);
    // An online board checks a best against the run it came from.
    if (auto* board = platform::services::Services::Leaderboard())
      board->NoteRun(GameManager::Score, GameManager::LevelCount - 1,
                     static_cast<int>(engine::Time::time() - runStartedAt_ + 0.999));
    if (PlayGameServices::instance) PlayGameServices::instance->ReportScoreToLeaderBoard();
  }
  co_await engine::WaitSeconds(kGameOverPause);
  // Left by pause -> Home or Restart meanwhile: home or the next run is on screen now.
  if (run != runsLeft_) co_return;
  if (!generalFunctions) co_return;
  generalFunctions->PopUpOnOff(3);
  if (GameManager::GetHighScore() == GameManager::Score) {
    if (GameManager::GetHighScore() > GameManager::RewardLimit &&
        !GameManager::isRewardForBestScore) {
      GameManager::isRewardForBestScore = true;
      generalFunctions->ButtonClick(Utility::GRANT_RANDOM_REWARD);
    }
    generalFunctions->HandleGameOverEffects(GameManager::Score > 0);
  }
}

void GamePlayManager::RestartBall() {
  if (Player* ball = BallOf(cameraFollow)) {
    ball->SetRestartConstraints();
    // The lift may carry the ball back above a lid that went up behind it: that lid is now in
    // front of the ball and opens, to close again once the ball has gone down past it.
    if (auto* body = ball->gameObject().GetComponent<engine::Collider2D>())
      for (engine::GameObject* sub : Level)
        if (auto* zone = sub->GetComponentInChildren<BoundryTrigger>())
          zone->ReopenUnlessBelow(*body);
  }
  if (generalFunctions) generalFunctions->HandleGameOverEffects(false);
  StartSequence(isRestart());
}

void GamePlayManager::Restart() {
  ++runsLeft_;
  coinsBanked_ = false;
  if (coinsWithheld_ != 0) {
    GameManager::SetCoins(GameManager::GetCoins() + coinsWithheld_);
    coinsWithheld_ = 0;
  }
  GameManager::Coins = 0;
  GameManager::LevelCount = 1;
  GameManager::isRewardForBestScore = false;
  RestartBall();
}

void GamePlayManager::Revive() {
  // Once per loss: a second revive reward for the same loss (an ad and a survey both paying)
  // must not take the coins out twice.
  if (coinsBanked_) {
    GameManager::SetCoins(GameManager::GetCoins() - GameManager::Coins);
    coinsWithheld_ = GameManager::Coins;
    coinsBanked_ = false;
  }
  RestartBall();
}

engine::Sequence GamePlayManager::isRestart() {
  // Only the purpose pending now is cleared: a reward asked for during the wait (the shop's
  // video right after Home) keeps its code.
  const unsigned requests = RewardRequests();
  co_await engine::WaitRealSeconds(kRestartDelay);
  GameManager::isGameStarted = true;
  if (RewardRequests() == requests) GameManager::RewardPurpose = 0;
}
