#include "game/rewards/spin_the_wheel.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/clock.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/sprite_renderer.h"
#include "game/gameplay/game_play_manager.h"
#include "game/screens/general_functions.h"
#include "game/screens/my_mobile_notifications.h"
#include "game/state/constants.h"

using Constants::Utility;

namespace {

constexpr double kGiftReminderHours = 24.0;
constexpr std::string_view kGiftChannel = "2";
// A ball segment with no ball left pays like the scratch card's coin prize.
constexpr int kNoBallCoinsMin = 100, kNoBallCoinsMax = 150;

void SetActiveIf(engine::GameObject* g, bool active) {
  if (g) g->SetActive(active);
}

}  // namespace

// ---- Geometry -----------------------------------------------------------------------------

std::string SpinTheWheel::ClipName(int segment) {
  return std::string(Utility::PRICE) + " " + std::to_string(segment);
}

float SpinTheWheel::RestRotation(int segment, int fullTurns) {
  // Turning the disc clockwise by φ brings the point θ clockwise from the pointer to θ − φ…
  // under the pointer when φ = θ (mod 360). Clockwise is negative rotation.
  const float theta = static_cast<float>(segment - 1) * kSegmentDegrees;
  return theta - 360.0f * static_cast<float>(fullTurns);
}

int SpinTheWheel::SegmentAt(float rotationDegrees) {
  // A disc turned by r (counter-clockwise) has under the pointer the point θ = r clockwise.
  float theta = std::fmod(rotationDegrees, 360.0f);
  if (theta < 0) theta += 360.0f;
  const int slot = static_cast<int>(std::floor((theta + kSegmentDegrees * 0.5f) / kSegmentDegrees));
  return slot % kSegments + 1;
}

engine::AnimationClip SpinTheWheel::MakeSpinClip(int segment, const std::string& discPath,
                                                 float seconds, int fullTurns) {
  engine::AnimationClip clip;
  clip.name = ClipName(segment);
  clip.duration = seconds;
  clip.loop = false;
  engine::AnimationTrack turn;
  turn.property = engine::TrackProperty::RotationZ;
  turn.target = discPath;
  // A short pull back, then a long clockwise run that eases out onto the segment.
  turn.keys = {{0.0f, 0.0f, engine::Ease::InOut},
               {0.25f, 8.0f, engine::Ease::OutCubic},
               {seconds, RestRotation(segment, fullTurns), engine::Ease::Linear}};
  clip.tracks.push_back(std::move(turn));
  return clip;
}

// ---- Opening the wheel --------------------------------------------------------------------

void SpinTheWheel::OnEnable() {
  gamePlayManager = GamePlayManager::Instance;
  generalFunctions = GeneralFunctions::instance;
  myMobileNotifications = MyMobileNotifications::instance;
  spinWheelAnimator = gameObject().GetComponent<engine::Animator>();
  if (spinWheelAnimator) {
    // A spin left unfinished when the wheel closed is abandoned: it pays nothing.
    spinWheelAnimator->Stop();
    spinWheelAnimator->onClipEnd = [this](const std::string& clip) {
      if (clip.starts_with(std::string(Utility::PRICE) + " ")) OnWheelAnimComplete();
    };
  }
  spinning_ = false;
  if (disc) disc->transform().SetLocalRotation(engine::Quat::Identity());
  if (SpinBtn) SpinBtn->interactable = true;
  if (closeButton) closeButton->interactable = true;

  lockedBallList.clear();
  lockedBallList = GameManager::GetLockedBallList();
  // Ball 0 is the free ball and is never given away for a day.
  std::erase(lockedBallList, 0);
  // Its own generator, seeded from the clock: the offer must not shift the gameplay draws.
  const auto seconds = engine::Clock::UtcNow().time_since_epoch().count();
  engine::Rng rng(static_cast<uint64_t>(seconds));
  const int n = static_cast<int>(lockedBallList.size());
  for (size_t i = 0; i < spinWheelRewardBallId.size(); ++i) {
    const int ball = n > 0 ? lockedBallList[rng.Range(0, n)] : -1;
    spinWheelRewardBallId[i] = ball;
    // With nothing left to give the segment offers coins, drawn now so that it shows the amount
    // it will pay.
    ballSegmentCoins[i] = ball >= 0 ? 0 : rng.Range(kNoBallCoinsMin, kNoBallCoinsMax + 1);
    if (engine::UIImage* image = rewardBallImages[i]) {
      image->sprite = BallSprite(ball);
      image->gameObject().SetActive(ball >= 0);
    }
    if (engine::GameObject* coins = coinPrizes[i]) {
      coins->SetActive(ball < 0);
      if (ball < 0 && !coins->children().empty())
        if (auto* text = coins->children().front()->GetComponent<engine::UIText>())
          text->SetText(std::to_string(ballSegmentCoins[i]));
    }
  }
}

// ---- Spinning -----------------------------------------------------------------------------

void SpinTheWheel::SpinButton() {
  if (spinning_ || (SpinBtn && !SpinBtn->interactable)) return;
  if (SpinBtn) SpinBtn->interactable = false;
  if (closeButton) closeButton->interactable = false;
  rewardId = engine::Random::Range(1, kSegments + 1);
  spinning_ = true;
  WheelSpinAnim(rewardId);
}

void SpinTheWheel::WheelSpinAnim(int animNumber) {
  if (spinWheelAnimator && spinWheelAnimator->Play(ClipName(animNumber))) return;
  // Without its clip the wheel cannot turn; pay at once rather than swallow the gift.
  engine::Log::Warning("SpinTheWheel: no clip \"" + ClipName(animNumber) + "\"; paying at once");
  OnWheelAnimComplete();
}

void SpinTheWheel::OnWheelAnimComplete() {
  if (!spinning_) return;
  spinning_ = false;
  const int ballEntry = rewardId == 4 ? 0 : rewardId == 8 ? 1 : -1;
  if (ballEntry >= 0 && spinWheelRewardBallId[ballEntry] < 0) {
    // The segment showed coins in place of a ball: it pays exactly what it showed.
    const int coins = ballSegmentCoins[ballEntry];
    GameManager::SetCoins(GameManager::GetCoins() + coins);
    prize_ = {PrizeKind::Coins, coins};
  } else {
    prize_ = GameManager::GiveIndexedRewardSpinWheel(rewardId, spinWheelRewardBallId);
  }
  reward = prize_.amount;
  GameManager::SetGiftCardStatus();
  if (myMobileNotifications) {
    myMobileNotifications->SetNotification(Utility::GIFT_CARDS, Utility::GIFT_NOTIFICATION_MSG,
                                           kGiftReminderHours, kGiftChannel);
  } else {
    engine::Log::Info("SpinTheWheel: no notifier present; the gift reminder is not scheduled");
  }
  SetRequiredObjects();
  if (closeButton) closeButton->interactable = true;
}

void SpinTheWheel::SetRequiredObjects() {
  GeneralFunctions* gf = generalFunctions;
  if (!gf) return;
  SetActiveIf(gf->randomRewardCongratulationObj, true);
  std::string caption;
  // Presented by what was paid: a ball segment with no ball left paid coins.
  switch (prize_.kind) {
    case PrizeKind::Coins:
      gf->SetRandomRewardObj(0);
      caption = "YOU'VE GOT " + std::to_string(reward) + " COINS";
      break;
    case PrizeKind::Lives:
      gf->SetRandomRewardObj(1);
      caption = "YOU'VE GOT " + std::to_string(reward) + " EXTRA LIVES";
      break;
    case PrizeKind::Ball:
      gf->SetRandomRewardObj(2);
      if (gf->randomRewardObj.size() > 2 && gf->randomRewardObj[2]) {
        if (auto* image = gf->randomRewardObj[2]->GetComponent<engine::UIImage>())
          image->sprite = BallSprite(reward);
      }
      caption = "UNLOCK FOR 24 HOURS";
      break;
    case PrizeKind::None:
      return;
  }
  if (gf->randomRewardTextObj) {
    if (auto* text = gf->randomRewardTextObj->GetComponent<engine::UIText>())
      text->SetText(caption);
  }
}

engine::SpriteHandle SpinTheWheel::BallSprite(int ball) const {
  if (!gamePlayManager || ball < 0 || ball >= static_cast<int>(gamePlayManager->Balls.size()) ||
      !gamePlayManager->Balls[ball])
    return {};
  auto* sprite = gamePlayManager->Balls[ball]->GetComponent<engine::SpriteRenderer>();
  return sprite ? sprite->sprite : engine::SpriteHandle{};
}
