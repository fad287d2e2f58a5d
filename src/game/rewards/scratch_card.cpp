/*
 * Pays a prize as soon as the card is enabled, then lets the player rub the card until it is
 * revealed. Enabling resets the card, pays through GameManager, records the gift and fills in the
 * prize picture, in that order. Later frames add child marks and count them. A release and the
 * mark limit both end in StartReveal, whose flag lets a single delayed sequence run per showing,
 * and disabling hides the pictures for the next one.
 */
#include "game/rewards/scratch_card.h"

#include <cmath>
#include <optional>
#include <string>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/sprite_renderer.h"
#include "engine/ui.h"
#include "game/gameplay/game_play_manager.h"
#include "game/screens/general_functions.h"
#include "game/screens/my_mobile_notifications.h"
#include "game/state/constants.h"

using Constants::Utility;

namespace {

constexpr double kGiftReminderHours = 24.0;
constexpr std::string_view kGiftChannel = "2";
constexpr size_t kRevealedEntry = 3;

void SetActiveIf(engine::GameObject* g, bool active) {
  if (g) g->SetActive(active);
}

/// The point in the card's own pixels (its rectangle centred on 0) under a reference point.
std::optional<engine::Vec2> LocalPoint(const engine::UINode& card, engine::Vec2 p) {
  // Solves d = x * a + y * b by Cramer's rule, so it also holds for a rotated or scaled card. With
  // a = (2, 0), b = (0, 2) and d = (10, 6), det is 4 and the result is (5, 3).
  const engine::Vec2 a = card.frame.axisX, b = card.frame.axisY, d = p - card.frame.centre;
  const float det = a.x * b.y - a.y * b.x;
  // Parallel or zero-length axes have no solution, and dividing would give meaningless
  // coordinates.
  if (std::fabs(det) < 1e-9f) return std::nullopt;
  return engine::Vec2{(d.x * b.y - d.y * b.x) / det, (a.x * d.y - a.y * d.x) / det};
}

}  // namespace

void ScratchCard::OnCreate() {
  gamePlayManager = GamePlayManager::Instance;
  generalFunctions = GeneralFunctions::instance;
  myMobileNotifications = MyMobileNotifications::instance;
}

void ScratchCard::OnEnable() {
  // The last reveal left the scale at 0, so the card would stay invisible without this.
  transform().SetLocalScale({shownScale, shownScale, shownScale});
  count = 0;
  revealStarted_ = false;
  // Marks of a card closed before its reveal would otherwise sit on this fresh card.
  for (auto& child : gameObject().children()) gameObject().scene().Destroy(*child);

  // The upper bound is excluded, so the draw is 0, 1 or 2.
  const int indexedReward = engine::Random::Range(0, 3);
  prize_ = GameManager::GiveIndexedRewardScratchCard(indexedReward);
  // The day's gift is used up the moment its prize is paid, revealed or not: a card left
  // before its reveal must not be opened again for a second prize.
  RecordGift();
  // Shown by what was paid: a ball draw with no ball left paid coins.
  const int entry = static_cast<int>(prize_.kind);
  // The prize is paid and the gift recorded by now, so returning here loses only the picture.
  if (!generalFunctions || entry < 0 ||
      entry >= static_cast<int>(generalFunctions->RandomScratchCardRewardObj.size()))
    return;
  engine::GameObject* picture = generalFunctions->RandomScratchCardRewardObj[entry];
  if (!picture) return;
  picture->SetActive(true);
  // The meaning of `amount` depends on the kind: a number of coins here, an index into Balls in
  // the next branch.
  if (prize_.kind == PrizeKind::Coins && !picture->children().empty()) {
    if (auto* text = picture->children().front()->GetComponent<engine::UIText>())
      text->SetText(std::to_string(prize_.amount));
  } else if (prize_.kind == PrizeKind::Ball && gamePlayManager && prize_.amount >= 0 &&
             prize_.amount < static_cast<int>(gamePlayManager->Balls.size())) {
    engine::GameObject* ball = gamePlayManager->Balls[prize_.amount];
    auto* sprite = ball ? ball->GetComponent<engine::SpriteRenderer>() : nullptr;
    if (auto* image = picture->GetComponent<engine::UIImage>(); image && sprite)
      image->sprite = sprite->sprite;
  }
}

void ScratchCard::OnDisable() {
  if (!generalFunctions) return;
  // Includes the entry shown after a reveal, so the next card starts with only its own prize
  // picture.
  for (engine::GameObject* g : generalFunctions->RandomScratchCardRewardObj) SetActiveIf(g, false);
}

void ScratchCard::OnFrame() {
  const engine::InputState& in = engine::Input::State();
  // A tap from a key has no position of its own.
  if (in.keyTap) return;
  const std::optional<engine::UINode> card = engine::LayoutOf(gameObject());
  // Presses and releases outside the card never reach MouseInput, so they neither start marking
  // nor start the reveal.
  if (!card || !card->Contains(in.pointer)) return;
  // At a count of 300 one more mark is still made; the next frame with the pointer on the card
  // sees 301 and starts the reveal instead.
  if (count > kMarkLimit) {
    StartReveal();
    return;
  }
  zpos = {in.pointer.x, in.pointer.y, 0};
  const std::optional<engine::Vec2> local = LocalPoint(*card, in.pointer);
  // MouseInput stands first because it also records presses and releases, which must happen even
  // when no local point exists.
  if (MouseInput() && local) {
    ++count;
    MakeMark(*local);
  }
}

bool ScratchCard::MouseInput() {
  if (engine::Input::PointerDown())
    isMouseDown = true;
  else if (engine::Input::PointerUp())
    StartReveal();
  // Stays true in the frame of the release and during the wait after it, so marks can still be
  // added until the sequence clears the flag.
  return isMouseDown;
}

void ScratchCard::MakeMark(engine::Vec2 local) {
  engine::GameObject& mark = gameObject().scene().CreateObject("Scratch", &gameObject());
  mark.transform().SetLocalPosition({local.x, local.y, 0});
  // Size used when there is no template or the template has no rectangle.
  float w = 60, h = 60;
  engine::UIImage* look = nullptr;
  if (ScratchObj) {
    if (auto* rect = ScratchObj->GetComponent<engine::UIRect>()) w = rect->width, h = rect->height;
    look = ScratchObj->GetComponent<engine::UIImage>();
    mark.transform().SetLocalScale(ScratchObj->transform().localScale());
  }
  mark.AddComponent<engine::UIRect>(w, h);
  auto& image = mark.AddComponent<engine::UIImage>();
  if (look) {
    image.sprite = look->sprite;
    image.color = look->color;
    image.preserveAspect = look->preserveAspect;
  }
  // Keeps the marks from taking pointer hits meant for the UI beneath them.
  image.raycastTarget = false;
}

void ScratchCard::StartReveal() {
  // Past the mark limit this is called on every frame over the card; without the flag each call
  // would start another sequence.
  if (revealStarted_) return;
  revealStarted_ = true;
  StartSequence(WaitForASecond());
}

engine::Sequence ScratchCard::WaitForASecond() {
  co_await engine::WaitSeconds(1.0);
  isMouseDown = false;
  for (auto& child : gameObject().children()) gameObject().scene().Destroy(*child);
  // Hides the card by scale and leaves it enabled, because OnDisable would switch off the prize
  // picture that is now to be seen.
  transform().SetLocalScale({0, 0, 0});
  if (generalFunctions && generalFunctions->RandomScratchCardRewardObj.size() > kRevealedEntry)
    SetActiveIf(generalFunctions->RandomScratchCardRewardObj[kRevealedEntry], true);
}

void ScratchCard::RecordGift() {
  // Does not depend on the notifier: without one, only the reminder is dropped and the gift still
  // counts as used.
  GameManager::SetGiftCardStatus();
  if (myMobileNotifications) {
    myMobileNotifications->SetNotification(Utility::GIFT_CARDS, Utility::GIFT_NOTIFICATION_MSG,
                                           kGiftReminderHours, kGiftChannel);
  } else {
    engine::Log::Info("ScratchCard: no notifier present; the gift reminder is not scheduled");
  }
}
