// Pointer handling of the UI: which button a press belongs to and when it fires.
#include <vector>

#include "engine/input.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "engine/ui_registry.h"

namespace engine {

namespace {
// What a press can land on: a raycast-target image or a button, with an area.
bool CatchesPointer(const UINode& n) {
  return ((n.image && n.image->raycastTarget) || n.button) && n.hasRect;
}
}  // namespace

struct UIPointerState {
  Scene* scene = nullptr;
  UIButton* pressed = nullptr;  // the button the current press began on
  // Raycast targets of the last hit test, in draw order; capacity kept between frames.
  struct Target {
    GameObject* object;
    UINode node;
  };
  std::vector<Target> targets;

  static UIPointerState& Get() {
    static UIPointerState state;
    return state;
  }

  void Release() {
    if (pressed) pressed->showPressed_ = false;
    pressed = nullptr;
  }

  // The top-most raycast target under `p`, or nullptr.
  GameObject* HitTest(Scene& s, Vec2 p) {
    targets.clear();
    WalkUI(s, [this](const UINode& n) {
      if (CatchesPointer(n)) targets.push_back({n.object, n});
    });
    for (size_t i = targets.size(); i-- > 0;)
      if (targets[i].node.Contains(p)) return targets[i].object;
    return nullptr;
  }

  // The button a hit on `g` belongs to: the first live one on it or its ancestors.
  static UIButton* OwnerButton(GameObject* g) {
    for (; g; g = g->parent()) {
      for (const auto& c : g->components()) {
        auto* u = dynamic_cast<UIComponent*>(c.get());
        if (u && u->uiKind() == UIComponent::Kind::Button && u->isActiveAndEnabled())
          return static_cast<UIButton*>(u);
      }
      if (g->GetComponent<Canvas>()) break;
    }
    return nullptr;
  }

  UIButton* ButtonAt(Scene& s, Vec2 p) { return OwnerButton(HitTest(s, p)); }

  void Process(Scene& s, const InputState& in) {
    if (scene != &s) {
      Release();
      scene = &s;
    }
    if (in.keyTap) {
      // A key tap has no position: it presses no button, and it ends a pointer press. Only a
      // button that asks for key taps and lies on top at the screen's middle takes it, at once.
      if (in.pointerUp || !in.pointerHeld) Release();
      if (in.pointerDown) {
        UIButton* b = ButtonAt(s, kKeyTapPoint);
        if (b && b->takesKeyTap && b->interactable) b->Fire();
      }
      return;
    }
    if (in.pointerDown) {
      Release();
      UIButton* b = ButtonAt(s, in.pointer);
      if (b && b->interactable) pressed = b;
    }
    if (!pressed) return;
    if (in.pointerUp) {
      UIButton* b = pressed;
      Release();
      if (b->isActiveAndEnabled() && b->interactable && ButtonAt(s, in.pointer) == b) b->Fire();
      return;
    }
    if (!in.pointerHeld || !pressed->interactable) {
      Release();  // the release was never seen, or the button was switched off under the finger
      return;
    }
    // Pressed look only while the finger stays on the button. Test without the pressed scale
    // so the look does not flicker at the edge.
    pressed->showPressed_ = false;
    pressed->showPressed_ = ButtonAt(s, in.pointer) == pressed;
  }
};

UIButton::~UIButton() {
  UIPointerState& st = UIPointerState::Get();
  if (st.pressed == this) st.pressed = nullptr;
}

void UIButton::OnDisable() {
  UIPointerState& st = UIPointerState::Get();
  if (st.pressed == this) st.Release();
}

void ProcessUIPointer(Scene& scene, const InputState& input) {
  UIPointerState::Get().Process(scene, input);
}

bool PointerOverUI(Scene& scene, Vec2 point) {
  return UIPointerState::Get().HitTest(scene, point) != nullptr;
}

bool PointerOverCapturingUI(Scene& scene, Vec2 point) {
  // Asked at every press: walk only the capturing canvases and those above them, top first,
  // instead of the whole UI (the game's own screens are far bigger than the overlays).
  static std::vector<Canvas*> order;  // capacity kept; main thread only
  CanvasesInDrawOrder(scene, order);
  size_t lowestCapturing = order.size();
  for (size_t i = 0; i < order.size(); ++i)
    if (order[i]->capturesPointer) {
      lowestCapturing = i;
      break;
    }
  struct Probe {
    Vec2 p;
    bool hit = false;
  };
  for (size_t i = order.size(); i-- > lowestCapturing;) {
    Probe probe{point};
    WalkCanvas(
        *order[i],
        [](void* ctx, const UINode& n) {
          auto& pr = *static_cast<Probe*>(ctx);
          if (CatchesPointer(n) && n.Contains(pr.p)) pr.hit = true;
        },
        &probe);
    if (probe.hit) return order[i]->capturesPointer;
  }
  return false;
}

void Canvas::OnFrame() {
  // The first live canvas of the scene handles the pointer for all of them, once per frame.
  Scene& s = gameObject().scene();
  for (Canvas* c : LiveCanvases()) {
    if (&c->gameObject().scene() != &s) continue;
    if (c == this) ProcessUIPointer(s, Input::State());
    return;
  }
}

}  // namespace engine
