#pragma once
/// The layout and art of the reward screens: the ball shop (popup 4), the gift screen (10), the
/// wheel (11), the scratch card (12) and the daily bonus calendar (13). Builds their contents
/// into the popup objects the screens builder made (full-screen UI nodes, in popUp order), draws
/// the pictures they need, puts SpinTheWheel (with its Animator and the eight spin clips) on the
/// wheel popup and ScratchCard on the card, and wires the scene fields of GeneralFunctions and
/// InAppPurchase that these screens carry.
///
/// Every object belongs to the scene. Buttons look their component up when clicked
/// (GeneralFunctions::instance, InAppPurchase::instance), so they need no wiring. Call during the
/// scene build, before Scene::Begin; the popups must be empty full-screen nodes under the
/// canvas. The pictures share the screens' look (screens_art.h); the wheel and the card draw
/// their own. Main thread only.

#include <array>
#include <span>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/scene.h"
#include "engine/texture.h"
#include "engine/ui.h"
#include "game/scene/screens_builder.h"

class GeneralFunctions;
class InAppPurchase;
class SpinTheWheel;
class ScratchCard;

namespace content {

/// Popups these screens fill.
inline constexpr int kShopPopup = 4, kGiftPopup = 10, kWheelPopup = 11, kCardPopup = 12,
                     kDailyBonusPopup = 13;

/// What the reward screens made, for wiring into the scene's components.
struct RewardScreenRefs {
  /// Backdrops that show the current background theme (GeneralFunctions::diffPopBgImagesList).
  std::vector<engine::UIImage*> themedImages;

  // Shop (InAppPurchase fields).
  std::vector<engine::GameObject*> shopButtons;  ///< locked set, owned set, in-use set, ad button
  std::array<engine::Color, 2> adCountColor{};
  engine::UIText* adCountText = nullptr;
  engine::GameObject* lockingTimerObj = nullptr;
  engine::UIImage* ballPreview = nullptr;
  engine::UIText* ballNameText = nullptr;
  engine::UIText* pageText = nullptr;
  engine::GameObject* giftTimerIcon = nullptr;
  std::vector<std::string> ballNames;

  // Gift screen (GeneralFunctions fields).
  engine::GameObject* spinTheWheelButton = nullptr;
  engine::GameObject* scratchCardButton = nullptr;
  std::array<engine::SpriteHandle, 2> spinTheWheelButtonSprite{};
  std::array<engine::SpriteHandle, 2> scratchCardButtonSprite{};

  // Wheel and card.
  SpinTheWheel* wheel = nullptr;
  ScratchCard* card = nullptr;
  /// RandomScratchCardRewardObj: coins (amount in its first child), life, ball, revealed.
  std::vector<engine::GameObject*> scratchRewards;

  // Calendar (GeneralFunctions fields).
  std::vector<engine::GameObject*> dailyBonusObjs;
  std::array<engine::SpriteHandle, 2> bonusButtonStatusSprite{};
};

/// Builds the five screens into `popups` (indexed like GeneralFunctions::popUp; the entries
/// 4 and 10 to 13 that are null are skipped). Ball pictures and names come from `setup`.
RewardScreenRefs BuildRewardScreenObjects(engine::Scene& scene,
                                          std::span<engine::GameObject* const> popups,
                                          const ScreensSetup& setup);

/// Puts what the screens made into the components' scene fields. Appends the themed backdrops to
/// `screens.diffPopBgImagesList`; sets every other field it names. `shop` may be null.
void WireRewardScreens(const RewardScreenRefs& refs, GeneralFunctions& screens,
                       InAppPurchase* shop);

/// Both steps: builds the screens into `screens.popUp` and wires `screens` and `setup.shop`.
void BuildRewardScreens(engine::Scene& scene, GeneralFunctions& screens, const ScreensSetup& setup);

}  // namespace content
