/*
 * Lays out UI trees and answers questions about them. A walk sorts the scene's live canvases, then
 * descends each tree from parent to child, turning every transform into a frame in reference
 * pixels and handing the finished node to a callback. LayoutOf gets the frame of a single object
 * the other way round, climbing to its canvas first and composing frames on the way back. The
 * button queries build on that layout. The walks depend on the live canvas list, which canvases
 * join and leave as they are enabled, disabled and destroyed.
 */
#include "engine/ui.h"

#include <algorithm>
#include <cmath>

#include "engine/platform.h"
#include "engine/scene.h"
#include "engine/text_mesh.h"
#include "engine/ui_registry.h"

namespace engine {

// ---- canvas registry ------------------------------------------------------------------------
std::vector<Canvas*>& LiveCanvases() {
  static std::vector<Canvas*> canvases;
  return canvases;
}

namespace {
void ForgetCanvas(Canvas* c) {
  auto& v = LiveCanvases();
  v.erase(std::remove(v.begin(), v.end(), c), v.end());
}

// Climbs to the top ancestor and searches the scene's roots for it. A root that is not in the list
// gets the list's size, so it sorts after all the others.
int RootIndex(const Scene& scene, const GameObject& g) {
  const GameObject* root = &g;
  while (root->parent()) root = root->parent();
  const auto& roots = scene.roots();
  for (size_t i = 0; i < roots.size(); ++i)
    if (roots[i].get() == root) return static_cast<int>(i);
  return static_cast<int>(roots.size());
}
}  // namespace

// A destroyed canvas must leave the list even if it was never disabled, or later walks would
// follow a dangling pointer.
Canvas::~Canvas() {
  ForgetCanvas(this);
}
void Canvas::OnEnable() {
  // Removing it first keeps one entry per canvas however often this runs; a canvas enabled again
  // moves to the end.
  ForgetCanvas(this);
  LiveCanvases().push_back(this);
}
void Canvas::OnDisable() {
  ForgetCanvas(this);
}

void CanvasesInDrawOrder(Scene& scene, std::vector<Canvas*>& out) {
  out.clear();
  for (Canvas* c : LiveCanvases())
    if (&c->gameObject().scene() == &scene) out.push_back(c);
  // Few canvases: an insertion sort is stable and needs no buffer.
  for (size_t i = 1; i < out.size(); ++i) {
    Canvas* c = out[i];
    int key = c->sortingOrder, root = RootIndex(scene, c->gameObject());
    size_t j = i;
    while (j > 0) {
      Canvas* p = out[j - 1];
      int pk = p->sortingOrder, pr = RootIndex(scene, p->gameObject());
      // Stopping on equal keys keeps the sort stable. With sorting orders 0, 5, 0 on roots 0, 1,
      // 2, the third canvas passes the second, then stops behind the first because root 0 <= 2.
      if (pk < key || (pk == key && pr <= root)) break;
      out[j] = p;
      --j;
    }
    out[j] = c;
  }
}

// ---- text -----------------------------------------------------------------------------------
namespace {
const Platform* gMeasure = nullptr;
}

void SetTextMeasurePlatform(const Platform* platform) {
  gMeasure = platform;
}

float MeasureText(std::string_view text, float pixelSize, bool bold) {
  if (gMeasure) return gMeasure->MeasureText(text, pixelSize, bold);
  // Without a font: an average glyph of a sans face is a bit over half the line height.
  int glyphs = 0;
  // Continuation bytes have the form 10xxxxxx and are skipped, so a two-byte letter counts once:
  // two glyphs at size 48, not bold, give 2 * 48 * 0.55 = 52.8.
  for (unsigned char ch : text)
    if ((ch & 0xC0) != 0x80) ++glyphs;  // count UTF-8 lead bytes only
  return static_cast<float>(glyphs) * pixelSize * (bold ? 0.6f : 0.55f);
}

void UIText::SetText(std::string_view text) {
  if (text_ != text) text_.assign(text.data(), text.size());
}

float UIText::PreferredWidth() const {
  return MeasureText(text_, fontSize, bold);
}

// ---- button ---------------------------------------------------------------------------------
void UIButton::Fire() {
  ++clickCount_;
  if (onClick) {
    // A copy, so a handler that rebinds the button does not destroy the function it runs in.
    std::function<void()> handler = onClick;
    // The count is already raised when the handler runs, and neither this method nor Click touches
    // the button afterwards.
    handler();
  }
}

bool Click(UIButton& button) {
  if (!button.isActiveAndEnabled() || !button.interactable) return false;
  button.Fire();
  return true;
}

// ---- layout ---------------------------------------------------------------------------------
UIFrame UIFrame::Child(const Transform& t) const {
  Vec3 lp = t.localPosition();
  Quat q = t.localRotation();
  Vec3 s = t.localScale();
  // The local axes in the y-up sense of the rotation, then flipped into the y-down reference
  // frame: x keeps its direction with y negated; "down" is minus the rotated up axis.
  Vec3 ex = q.Rotate({s.x, 0, 0});
  Vec3 ey = q.Rotate({0, s.y, 0});
  // Dropping z projects the turned axes flat, so a turn about y shortens x: at 60 degrees half its
  // length is left. A rotation that takes x to up gives xDown (0, -1), which points up the screen.
  Vec2 xDown{ex.x, -ex.y};
  Vec2 yDown{-ey.x, ey.y};
  UIFrame f;
  // The local position is already y-down, so it is not negated, and it is measured along the
  // parent's axes: with a parent axisX of (2, 0), a local x of 10 moves the centre by 20.
  f.centre = centre + axisX * lp.x + axisY * lp.y;
  f.axisX = axisX * xDown.x + axisY * xDown.y;
  f.axisY = axisX * yDown.x + axisY * yDown.y;
  return f;
}

bool UINode::Contains(Vec2 p) const {
  if (!hasRect) return false;
  const Vec2 a = frame.axisX, b = frame.axisY, d = p - frame.centre;
  // Solves d = u * a + v * b by Cramer's rule, which undoes scale and rotation so the test is
  // against the plain size. With axes (2, 0) and (0, 2) and d = (90, 0), det is 4 and u is 45,
  // inside a width of 100. Edges count as inside. A determinant near zero means a collapsed
  // rectangle and would ruin the division.
  float det = a.x * b.y - a.y * b.x;
  if (std::fabs(det) < 1e-9f) return false;
  float u = (d.x * b.y - d.y * b.x) / det;
  float v = (a.x * d.y - a.y * d.x) / det;
  return std::fabs(u) <= size.x * 0.5f && std::fabs(v) <= size.y * 0.5f;
}

namespace {

// Fills the node's component pointers; false when the object starts a nested canvas.
bool ReadComponents(GameObject& g, bool isRoot, UINode& n) {
  for (const auto& c : g.components()) {
    // This flag, set by UIComponent's constructor, is what makes the static_cast below valid.
    if (!c->isUIComponent()) continue;
    auto* u = static_cast<UIComponent*>(c.get());
    // Disabled components are passed over, so a disabled canvas does not cut its subtree out of
    // the outer tree. Of several live components of one kind, the first is used.
    if (!u->isActiveAndEnabled()) continue;
    switch (u->uiKind()) {
      case UIComponent::Kind::Canvas:
        if (!isRoot) return false;
        break;
      case UIComponent::Kind::Rect:
        if (!n.hasRect) {
          auto* r = static_cast<UIRect*>(u);
          n.size = {r->width, r->height};
          n.hasRect = true;
        }
        break;
      case UIComponent::Kind::Image:
        if (!n.image) n.image = static_cast<UIImage*>(u);
        break;
      case UIComponent::Kind::Text:
        if (!n.text) n.text = static_cast<UIText*>(u);
        break;
      case UIComponent::Kind::Button:
        if (!n.button) n.button = static_cast<UIButton*>(u);
        break;
    }
  }
  return true;
}

// Shrinks the axes but not the centre, so the button contracts about its middle. Children laid out
// from this frame shrink with it: at 0.96, 200 pixels become 192.
void ApplyPressed(UINode& n) {
  if (n.button && n.button->pressed()) {
    n.frame.axisX = n.frame.axisX * n.button->pressedScale;
    n.frame.axisY = n.frame.axisY * n.button->pressedScale;
  }
}

void Visit(GameObject& g, const UIFrame& parent, Canvas* canvas, bool isRoot, UIVisitFn visit,
           void* context) {
  if (!g.activeInHierarchy()) return;
  UINode n;
  n.object = &g;
  n.canvas = canvas;
  // A nested live canvas ends the descent before the callback sees it; it has its own entry in the
  // live list and is walked from there.
  if (!ReadComponents(g, isRoot, n)) return;
  if (isRoot) {
    // Overrides whatever the canvas object's transform or UIRect says: a root always covers the
    // whole reference area.
    n.frame = UIFrame{};
    n.size = {kUIReferenceWidth, kUIReferenceHeight};
    n.hasRect = true;
  } else {
    n.frame = parent.Child(g.transform());
  }
  ApplyPressed(n);
  visit(context, n);
  const auto& children = g.children();
  for (size_t i = 0; i < children.size(); ++i)
    Visit(*children[i], n.frame, canvas, false, visit, context);
}

}  // namespace

void WalkCanvas(Canvas& canvas, UIVisitFn visit, void* context) {
  Visit(canvas.gameObject(), UIFrame{}, &canvas, true, visit, context);
}

void WalkUI(Scene& scene, UIVisitFn visit, void* context) {
  static std::vector<Canvas*> order;  // kept between frames; main thread only
  // The callback must not start another WalkUI, since both would use this one list.
  CanvasesInDrawOrder(scene, order);
  for (size_t i = 0; i < order.size(); ++i)
    Visit(order[i]->gameObject(), UIFrame{}, order[i], true, visit, context);
}

namespace {
// Layout of `g` by walking up to its canvas; false when there is none.
bool LayoutUp(GameObject& g, UINode& n) {
  // Recurses up to the canvas, then composes frames on the way back down. Active states are not
  // checked here, so an inactive object gets a layout too; callers that care must test for it.
  if (auto* canvas = g.GetComponent<Canvas>()) {
    n.object = &g;
    n.canvas = canvas;
    n.frame = UIFrame{};
    return true;
  }
  if (!g.parent()) return false;
  UINode parent;
  if (!LayoutUp(*g.parent(), parent)) return false;
  // The parent's frame comes back without its own pressed scale, so it is applied before the child
  // is placed. The object's own scale is left to LayoutOf, which keeps it from being applied
  // twice.
  if (parent.button && parent.button->pressed()) {
    parent.frame.axisX = parent.frame.axisX * parent.button->pressedScale;
    parent.frame.axisY = parent.frame.axisY * parent.button->pressedScale;
  }
  n.object = &g;
  n.canvas = parent.canvas;
  n.frame = parent.frame.Child(g.transform());
  n.button = g.GetComponent<UIButton>();  // only for the pressed scale of descendants
  return true;
}
}  // namespace

std::optional<UINode> LayoutOf(GameObject& object) {
  UINode n;
  if (!LayoutUp(object, n)) return std::nullopt;
  // A fresh node, because LayoutUp fills only what the frame needs; ReadComponents collects the
  // live components and the size.
  UINode full;
  bool isRoot = object.GetComponent<Canvas>() != nullptr;
  ReadComponents(object, isRoot, full);
  full.object = &object;
  full.canvas = n.canvas;
  full.frame = n.frame;
  if (isRoot) {
    full.size = {kUIReferenceWidth, kUIReferenceHeight};
    full.hasRect = true;
  }
  ApplyPressed(full);
  return full;
}

// ---- queries --------------------------------------------------------------------------------
bool IsVisibleAndInteractable(UIButton& button) {
  if (!button.isActiveAndEnabled() || !button.interactable) return false;
  auto n = LayoutOf(button.gameObject());
  if (!n || !n->canvas || !n->canvas->isActiveAndEnabled() || !n->hasRect) return false;
  // Bounding box of the rectangle against the reference area.
  const float hw = n->size.x * 0.5f, hh = n->size.y * 0.5f;
  const Vec2 corners[4] = {n->frame.Point({-hw, -hh}), n->frame.Point({hw, -hh}),
                           n->frame.Point({hw, hh}), n->frame.Point({-hw, hh})};
  float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
  for (const Vec2& c : corners) {
    minX = std::min(minX, c.x);
    maxX = std::max(maxX, c.x);
    minY = std::min(minY, c.y);
    maxY = std::max(maxY, c.y);
  }
  const Vec2 a = n->frame.axisX, b = n->frame.axisY;
  // The determinant of the axes is the factor by which they scale area: 200 x 100 with both axes
  // halved gives 0.25 * 20000 = 5000. Anything below one square pixel, such as a button scaled to
  // zero, counts as not visible.
  const float area = std::fabs(a.x * b.y - a.y * b.x) * n->size.x * n->size.y;
  if (area < 1.0f) return false;
  // The comparisons are strict, so a box that merely touches the edge of the reference area is off
  // screen.
  return maxX > 0 && minX < kUIReferenceWidth && maxY > 0 && minY < kUIReferenceHeight;
}

Vec2 ButtonCentre(UIButton& button) {
  auto n = LayoutOf(button.gameObject());
  return n ? n->frame.centre : Vec2{-1, -1};
}

std::vector<UIButton*> FindButtons(Scene& scene, std::string_view command) {
  std::vector<UIButton*> ready, rest;
  scene.ForEach<UIButton>([&](UIButton& b) {
    if (b.command != command) return;
    (IsVisibleAndInteractable(b) ? ready : rest).push_back(&b);
  });
  // Both lists were filled in ForEach order, and appending one to the other keeps that order
  // within each group.
  ready.insert(ready.end(), rest.begin(), rest.end());
  return ready;
}

namespace {
const std::string* LabelOf(const GameObject& g) {
  if (auto* t = g.GetComponent<UIText>()) return &t->text();
  if (auto* t = g.GetComponent<TextMesh>()) return &t->text();
  return nullptr;
}

void FindLabel(const GameObject& g, std::string_view name, const std::string*& active,
               const std::string*& any) {
  // Once an active label is found, the calls still pending return here at once. Until then `any`
  // holds the first inactive match as a fallback, and the search goes on.
  if (active) return;
  if (g.name() == name) {
    if (const std::string* s = LabelOf(g)) {
      if (g.activeInHierarchy()) {
        active = s;
        return;
      }
      if (!any) any = s;
    }
  }
  for (const auto& c : g.children()) FindLabel(*c, name, active, any);
}
}  // namespace

std::optional<std::string> FindLabelText(Scene& scene, std::string_view objectName) {
  const std::string *active = nullptr, *any = nullptr;
  for (const auto& r : scene.roots()) FindLabel(*r, objectName, active, any);
  // The search hands back pointers into the components' own strings; the caller gets a copy that
  // outlives them.
  if (active) return *active;
  if (any) return *any;
  return std::nullopt;
}

}  // namespace engine
