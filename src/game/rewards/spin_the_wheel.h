#pragma once
/// The spin-the-wheel gift: eight segments (four coin amounts, one and two lives, two locked
/// balls for 24 hours); one spin per opening lands on a segment chosen uniformly, pays it,
/// uses up the day's gift (the gift stamp) and schedules the gift reminder.
///
/// Sits on the wheel popup's object, next to the Animator that holds the eight spin clips
/// "Price 1" … "Price 8". Each clip turns the disc to rest exactly on its segment (see
/// RestRotation) and ends by calling OnWheelAnimComplete, which pays once per spin. The fields
/// below marked as scene data are not owned; the references are taken each time the wheel opens.
/// Main thread only.
///
/// Geometry shared by the disc's art, its clips and the tests: segment k (1 to 8) is centred
/// (k − 1) × 45° clockwise from the pointer at the top when the disc is unturned; the disc's
/// rotation is in-plane degrees, counter-clockwise positive.

#include <array>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/object.h"
#include "engine/texture.h"
#include "engine/ui.h"
#include "game/state/game_manager.h"

class GamePlayManager;
class GeneralFunctions;
class MyMobileNotifications;

class SpinTheWheel : public engine::Component {
 public:
  static constexpr int kSegments = 8;
  static constexpr float kSegmentDegrees = 360.0f / kSegments;

  /// The spin button (scene data).
  engine::UIButton* SpinBtn = nullptr;
  /// The pictures on the two ball segments: 0 on segment 4, 1 on segment 8 (scene data).
  std::array<engine::UIImage*, 2> rewardBallImages{};
  /// What the last spin paid: coins, lives or the ball number.
  int reward = 0;
  /// The segment of the last spin, 1 to 8.
  int rewardId = 0;
  /// Locked balls (ball 0 never among them) when the wheel last opened.
  std::vector<int> lockedBallList;
  /// The Animator on this object, found when the wheel opens.
  engine::Animator* spinWheelAnimator = nullptr;
  /// The balls offered on segments 4 (entry 0) and 8 (entry 1); −1 when no ball can be offered.
  std::array<int, 2> spinWheelRewardBallId{-1, -1};
  GamePlayManager* gamePlayManager = nullptr;
  GeneralFunctions* generalFunctions = nullptr;
  MyMobileNotifications* myMobileNotifications = nullptr;

  // Scene data beyond the segments themselves.
  /// The turning disc; put back to rest at 0° when the wheel opens.
  engine::GameObject* disc = nullptr;
  /// Shown on ball segment 4 (entry 0) or 8 (entry 1) in place of its ball picture when no
  /// locked ball is left; the amount goes into the text of its first child. Scene data.
  std::array<engine::GameObject*, 2> coinPrizes{};
  /// What a ball segment with no ball to offer pays instead, as shown on it: 100 to 150 coins,
  /// drawn when the wheel opens; 0 while the segment offers a ball.
  std::array<int, 2> ballSegmentCoins{0, 0};
  /// A button that leaves the wheel; not pressable while the wheel turns.
  engine::UIButton* closeButton = nullptr;

  /// The spin button: one spin per opening; does nothing while the button is not pressable.
  void SpinButton();
  /// Called by each spin clip at its end, with the disc at rest on segment `rewardId`: pays,
  /// writes the gift stamp, schedules the gift reminder and shows the prize. Acts once per spin.
  void OnWheelAnimComplete();

  /// Whether a spin is under way (pressed, its clip not yet ended).
  bool spinning() const { return spinning_; }
  /// What the last spin paid, by kind (a ball segment with no ball to give pays coins).
  const Prize& lastPrize() const { return prize_; }

  /// The clip name of segment k: "Price " followed by its digits.
  static std::string ClipName(int segment);
  /// The disc rotation a spin clip of segment k ends on: k's centre under the pointer after
  /// `fullTurns` whole clockwise turns.
  static float RestRotation(int segment, int fullTurns);
  /// The segment under the pointer for a disc rotation (degrees, any value).
  static int SegmentAt(float rotationDegrees);
  /// A spin clip for segment k that turns the object at `discPath` (relative to the animator's
  /// object) clockwise from rest and slows to a stop on k.
  static engine::AnimationClip MakeSpinClip(int segment, const std::string& discPath,
                                            float seconds = 4.5f, int fullTurns = 5);

  void OnEnable() override;

 private:
  void WheelSpinAnim(int animNumber);
  void SetRequiredObjects();
  engine::SpriteHandle BallSprite(int ball) const;

  Prize prize_;
  bool spinning_ = false;
};
