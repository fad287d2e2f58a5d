#pragma once
/// Screen-space UI: canvases, rectangles, images (with fill bars), texts and buttons, plus the
/// pointer handling that turns taps into button clicks.
///
/// Layout. A Canvas on a root object marks a UI tree laid out in reference pixels, 1080 x 1920,
/// origin top-left, y down; the canvas object's own transform is ignored and its frame is the
/// whole reference area. Every other object of the tree has its centre at its parent's centre
/// plus its local position (x right, y DOWN), taken through the parent's scale and rotation; its
/// own local scale and rotation (z turns it, y narrows it) apply to its rectangle and children.
/// A UIRect gives the object its size; an object without one has no area (it draws no image,
/// catches no taps, and its text does not wrap). The reference area is mapped uniformly onto
/// the letterboxed viewport of the draw list. Canvases are drawn by `sortingOrder`, then in the
/// order of their root objects; inside a tree objects draw in pre-order (parents below children)
/// and, on one object, the image below the text. A Canvas on a non-root object starts its own
/// tree (its subtree is not drawn as part of the outer one).
///
/// Pointer. Once per frame, in the OnFrame of the first live canvas (canvases are usually built
/// first, so this runs early in step 4), the frame's pointer is hit-tested against the live
/// raycast targets of every canvas, top-most first: images with `raycastTarget` and objects with
/// a button and a rectangle. The top-most hit alone takes the press; it goes to the first live
/// UIButton on the hit object or its ancestors (a hit without one just blocks what is beneath).
/// A button fires on the pointer's RELEASE when the press began on it, the release is over it
/// too, and it is still live and interactable. Taps that come from keys (InputState::keyTap)
/// never reach buttons. While held over its button, a pressed button is drawn scaled by
/// `pressedScale` with its image tinted; a button that is not interactable is tinted dimmer.
/// Main thread only. Components here must not be used from other threads.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/draw_list.h"
#include "engine/input.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/texture.h"

namespace engine {

class Platform;
class Scene;

constexpr float kUIReferenceWidth = 1080.0f;
constexpr float kUIReferenceHeight = 1920.0f;
/// Where a key tap is taken to land: the middle of the reference frame.
constexpr Vec2 kKeyTapPoint{kUIReferenceWidth * 0.5f, kUIReferenceHeight * 0.5f};

/// Common base so the UI walk looks at each component once.
class UIComponent : public Component {
 public:
  enum class Kind : uint8_t { Canvas, Rect, Image, Text, Button };
  Kind uiKind() const { return kind_; }

 protected:
  explicit UIComponent(Kind kind) : kind_(kind) { uiComponent_ = true; }

 private:
  Kind kind_;
};

class Canvas : public UIComponent {
 public:
  Canvas() : UIComponent(Kind::Canvas) {}
  ~Canvas() override;
  /// Higher draws later (on top) and is hit-tested first.
  int sortingOrder = 0;
  /// A press that begins on one of this canvas's raycast targets is the canvas's alone: the
  /// game's pointer reads (Input::PointerDown/Up/Held) do not see it until it is released, and
  /// while one of its targets covers the middle of the screen key taps are its too. For layers
  /// that stand for another app's window over the game (ads, service panels): on a phone the
  /// game never hears of a touch on those.
  bool capturesPointer = false;

  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;
};

class UIRect : public UIComponent {
 public:
  UIRect() : UIComponent(Kind::Rect) {}
  UIRect(float w, float h) : UIComponent(Kind::Rect), width(w), height(h) {}
  float width = 100.0f, height = 100.0f;  ///< reference pixels, before scale
};

enum class FillMethod : uint8_t {
  Horizontal,  ///< fills from the left edge
  Vertical,    ///< fills from the bottom edge
};

class UIImage : public UIComponent {
 public:
  UIImage() : UIComponent(Kind::Image) {}
  SpriteHandle sprite;  ///< none: a plain rectangle of `color`
  Color color{1, 1, 1, 1};
  /// Part of the image shown, 0..1, along `fillMethod` (1: all of it).
  float fillAmount = 1.0f;
  FillMethod fillMethod = FillMethod::Horizontal;
  /// Keep the sprite's proportions, fitted and centred inside the rectangle.
  bool preserveAspect = false;
  /// The part of the sprite drawn, in texture coordinates (u0, v0 top-left, u1, v1
  /// bottom-right; v down): a tile of a bigger picture. Fill cuts within it.
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  /// Catches taps (and so blocks anything beneath it).
  bool raycastTarget = true;
};

class UIText : public UIComponent {
 public:
  UIText() : UIComponent(Kind::Text) {}
  float fontSize = 48.0f;  ///< line height in reference pixels
  Color color{1, 1, 1, 1};
  TextAlign alignment = TextAlign::Center;
  bool bold = false;
  /// Wraps within the rectangle's width when the object has a UIRect.
  bool wrap = true;

  const std::string& text() const { return text_; }
  /// Setting the text it already has does nothing (labels rewrite every frame).
  void SetText(std::string_view text);
  /// Width of the text on one line, in reference pixels.
  float PreferredWidth() const;

 private:
  std::string text_;
};

class UIButton : public UIComponent {
 public:
  UIButton() : UIComponent(Kind::Button) {}
  explicit UIButton(std::string commandKey)
      : UIComponent(Kind::Button), command(std::move(commandKey)) {}
  ~UIButton() override;

  /// The command key the button stands for (found by FindButtons).
  std::string command;
  bool interactable = true;
  /// Runs on a click. It may change the button (even this function) and the scene.
  std::function<void()> onClick;
  float pressedScale = 0.96f;
  /// A key tap (Space, Enter) clicks this button when it is the top-most target at the
  /// screen's middle, kKeyTapPoint (so a screen-wide prompt answers the keyboard too, and
  /// anything shown over it blocks that). Other buttons never see key taps: they have no
  /// position.
  bool takesKeyTap = false;
  Color pressedTint{0.82f, 0.82f, 0.82f, 1.0f};
  Color disabledTint{0.6f, 0.6f, 0.6f, 0.55f};

  /// The press began on this button and the pointer is still held over it.
  bool pressed() const { return showPressed_; }
  /// Times it fired (by pointer or Click()).
  int clickCount() const { return clickCount_; }

  void OnDisable() override;

 private:
  friend struct UIPointerState;
  friend bool Click(UIButton& button);
  void Fire();
  bool showPressed_ = false;
  int clickCount_ = 0;
};

/// Where an object of a UI tree sits, in reference pixels: its centre and where its local
/// x axis and (downward) y axis point, per local pixel (scale and rotation included).
struct UIFrame {
  Vec2 centre{kUIReferenceWidth * 0.5f, kUIReferenceHeight * 0.5f};
  Vec2 axisX{1, 0};
  Vec2 axisY{0, 1};
  Vec2 Point(Vec2 local) const { return centre + axisX * local.x + axisY * local.y; }
  /// The frame of a child with this transform.
  UIFrame Child(const Transform& t) const;
};

/// One live object of a UI tree during a walk. Component pointers are the live ones of the
/// object (null when it has none); pointers are valid only during the visit.
struct UINode {
  GameObject* object = nullptr;
  Canvas* canvas = nullptr;
  UIFrame frame;
  Vec2 size{0, 0};  ///< from the UIRect; zero without one
  bool hasRect = false;
  UIImage* image = nullptr;
  UIText* text = nullptr;
  UIButton* button = nullptr;
  /// Reference-pixel point inside the rectangle? (false for a degenerate one)
  bool Contains(Vec2 point) const;
};

using UIVisitFn = void (*)(void* context, const UINode& node);
/// Visits the active objects of every live canvas of `scene` in draw order.
void WalkUI(Scene& scene, UIVisitFn visit, void* context);
template <class F>
void WalkUI(Scene& scene, F&& f) {
  using Fn = std::remove_reference_t<F>;
  WalkUI(
      scene, [](void* c, const UINode& n) { (*static_cast<Fn*>(c))(n); }, static_cast<void*>(&f));
}

/// The layout of one object of a UI tree; nullopt when it is not under a canvas.
std::optional<UINode> LayoutOf(GameObject& object);

/// Hit-tests and delivers this frame's pointer to the buttons of `scene` (see the top of this
/// file). Called by the first live canvas each frame; call it yourself only for a scene that
/// has no canvas component driving it.
void ProcessUIPointer(Scene& scene, const InputState& input);
/// Whether a raycast target of a live canvas lies under this reference point.
bool PointerOverUI(Scene& scene, Vec2 point);
/// Whether the top-most raycast target under this reference point belongs to a canvas with
/// capturesPointer.
bool PointerOverCapturingUI(Scene& scene, Vec2 point);

/// Every button bound to `command`: those IsVisibleAndInteractable() accepts first, the rest
/// after them, each group in creation order. Allocates; not for per-frame use.
std::vector<UIButton*> FindButtons(Scene& scene, std::string_view command);
/// Live, interactable, in a live canvas tree, with an area that lies at least partly on screen.
/// (Whether something covers it is not checked.)
bool IsVisibleAndInteractable(UIButton& button);
/// The centre of the button's rectangle in reference pixels ((-1, -1) when not under a canvas).
Vec2 ButtonCentre(UIButton& button);
/// Fires the button as a click would, when it is live and interactable; returns whether it did.
bool Click(UIButton& button);
/// The text of the first object named `objectName` (pre-order) that carries a UIText or a
/// TextMesh, preferring objects active in the hierarchy; nullopt when there is none.
std::optional<std::string> FindLabelText(Scene& scene, std::string_view objectName);

/// Text measurement for layout: the platform's when one is set, otherwise an estimate. The
/// platform must outlive its use here (set nullptr before destroying it).
void SetTextMeasurePlatform(const Platform* platform);
/// Width in pixels of `text` on one line at this line height.
float MeasureText(std::string_view text, float pixelSize, bool bold);

}  // namespace engine
