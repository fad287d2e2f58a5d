#pragma once
/// The scratch-card gift: when the card is shown a prize is drawn and paid at once, its picture
/// put behind the card, and with the payment the day's gift is used up (the gift stamp) and the
/// gift reminder scheduled, so a card shown once pays once per day even if it is left before
/// its reveal. Rubbing the card leaves a mark under the pointer each frame while pressed; one
/// second after the first release over the card, or after the first frame that finds more than
/// 300 marks, the card vanishes and shows it was revealed.
///
/// Sits on the card object (a UI image with a rectangle) inside the card popup. Its children are
/// the marks, and only the marks: the reveal destroys every child. Marks are the one kind of
/// object created and destroyed during play. The prize pictures are
/// GeneralFunctions::RandomScratchCardRewardObj (0 coins with the amount in its first child's
/// text, 1 life, 2 ball, 3 shown once revealed). Object fields are scene data (not owned); the
/// references are taken when the component is created. Main thread only.

#include "engine/math.h"
#include "engine/object.h"
#include "engine/sequence.h"
#include "game/state/game_manager.h"

class GamePlayManager;
class GeneralFunctions;
class MyMobileNotifications;

class ScratchCard : public engine::Component {
 public:
  /// More marks than this on one card start the reveal.
  static constexpr int kMarkLimit = 300;

  /// Template of one mark: an inactive object with a rectangle and an image, copied for each
  /// mark (scene data).
  engine::GameObject* ScratchObj = nullptr;
  /// The pointer's reference-screen point of the last mark (z stays 0).
  engine::Vec3 zpos{0, 0, 0};
  /// Marks made on the card now shown.
  int count = 0;
  /// Set by a press over the card, cleared only by the reveal (so a card closed mid-scratch
  /// leaves the next card marking at once).
  bool isMouseDown = false;
  GamePlayManager* gamePlayManager = nullptr;
  GeneralFunctions* generalFunctions = nullptr;
  MyMobileNotifications* myMobileNotifications = nullptr;
  /// The card's scale while shown (the reveal sets 0). Scene data.
  float shownScale = 1.0f;

  /// What the card now shown paid.
  const Prize& prize() const { return prize_; }
  /// Whether this showing's reveal has started (it starts at most once per showing).
  bool revealStarted() const { return revealStarted_; }

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;

 private:
  bool MouseInput();
  void StartReveal();
  engine::Sequence WaitForASecond();
  /// Uses up the day's gift: the gift stamp, and the reminder for when the next one is ready.
  void RecordGift();
  void MakeMark(engine::Vec2 local);

  Prize prize_;
  bool revealStarted_ = false;
};
