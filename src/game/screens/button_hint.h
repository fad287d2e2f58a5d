#pragma once
/// Why a button does nothing. A ButtonHint sits on a button whose command may find nothing to
/// do: a revive with no stored life, a video when none is ready, a ball the wallet cannot pay
/// for. While `available` answers no, the button's face is drawn grey and its `badge` (a small
/// padlock, if set) shows; a press first explains (by default the HintStrip shows `reason`
/// just above the button) and then runs the button's command as usual, so what the command
/// does, and the click it plays, stay exactly as they were.
///
/// HintStrip is the one short message on screen at a time; it fades out after a moment of real
/// time. Both live on the canvas and belong to the scene; main thread only. `available` and
/// `explain` are set up once by the screens builder and called each frame / on a press.

#include <functional>
#include <string>
#include <string_view>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui.h"

class HintStrip : public engine::Component {
 public:
  static inline HintStrip* instance = nullptr;
  static constexpr float kSeconds = 2.2f, kFadeSeconds = 0.35f;

  /// The strip itself: a child of this object, hidden while no message shows; it carries the
  /// background and, under it, the text.
  engine::GameObject* view = nullptr;
  engine::UIImage* background = nullptr;
  engine::UIText* text = nullptr;
  float halfHeight = 45.0f;  ///< half the strip's height, reference pixels

  ~HintStrip() override;
  /// Shows `message` with its middle at reference height `y` (kept on screen), for kSeconds.
  void Show(std::string_view message, float y);
  /// The message on screen, empty when none.
  std::string_view current() const;

  void OnCreate() override;
  void OnFrame() override;

 private:
  float left_ = 0;  // seconds still to show
  engine::Color backgroundColor_{}, textColor_{};
  bool colorsKept_ = false;
};

class ButtonHint : public engine::Component {
 public:
  std::function<bool()> available;
  std::string reason;
  /// What a press on the unavailable button shows first; unset: the strip with `reason`.
  std::function<void()> explain;
  engine::GameObject* badge = nullptr;
  engine::Color greyTint{0.5f, 0.52f, 0.56f, 1.0f};

  /// Adds a hint to `button` (an object with a UIButton and a UIImage face) and puts the
  /// explanation in front of its click.
  static ButtonHint& Attach(engine::GameObject& button, std::function<bool()> available,
                            std::string reason);

  bool IsAvailable() const { return !available || available(); }
  void OnFrame() override;
  void OnEnable() override;

 private:
  void Explain();
  void Apply(bool ok);
  engine::Color faceColor_{1, 1, 1, 1};
  bool faceKept_ = false;
  int shown_ = -1;  // -1 not applied yet, 0 grey, 1 normal
};

/// Whether the primary network holds a rewarded video that has finished loading.
bool RewardedVideoReady();
/// Shows the ad-unavailable notice (popup 14) over the screen that is up.
void ShowNoVideoNotice();
/// The hint of a button that asks for a rewarded video: grey while none is ready; a press then
/// brings up the ad-unavailable notice.
ButtonHint& AttachVideoHint(engine::GameObject& button);
