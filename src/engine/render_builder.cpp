/*
 * Builds a frame in two passes inside one clip: world renderers first, then the canvases over
 * them. CollectWorld refreshes the cached component lists through IndexScene, then fills items_
 * with what to draw and bodies_ with the pose corrections for this frame. DrawTransform reads
 * bodies_, so it is only valid after CollectWorld has run for the same scene and alpha. The UI
 * pass keeps no state here: it turns each node WalkUI visits into quads and text in window pixels.
 */
#include "engine/render_builder.h"

#include <algorithm>
#include <cmath>

#include "engine/physics.h"
#include "engine/scene.h"
#include "engine/ui.h"

namespace engine {

namespace {

Color Multiply(Color a, Color b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Walks up the parents from g, g itself included, so a body's correction reaches renderers on its
// own object and on its descendants.
bool IsSelfOrAncestor(const GameObject* candidate, const GameObject* g) {
  for (; g; g = g->parent())
    if (g == candidate) return true;
  return false;
}

// The reference frame mapped onto the draw list's viewport.
struct UIView {
  float x, y, sx, sy;
  Vec2 ToWindow(Vec2 ref) const { return {x + ref.x * sx, y + ref.y * sy}; }
};

void EmitImage(const UINode& n, const UIView& v, DrawList& out) {
  const UIImage& img = *n.image;
  const float fill = Clamp01(img.fillAmount);
  if (!n.hasRect || fill <= 0.0f) return;
  Color color = img.color;
  // The disabled tint wins over the pressed one. Tints multiply, so one with zero alpha hides the
  // image at the check below.
  if (n.button) {
    if (!n.button->interactable)
      color = Multiply(color, n.button->disabledTint);
    else if (n.button->pressed())
      color = Multiply(color, n.button->pressedTint);
  }
  if (color.a <= 0.0f) return;

  float w = n.size.x, h = n.size.y;
  // Shrinks one side so the picture fits inside the rectangle, still centred. A square texture in
  // a 200x100 rectangle has aspect 1 against 2, so w becomes 100. If the texture is not found or
  // has no size, the full rectangle is used.
  if (img.preserveAspect && w > 0 && h > 0) {
    if (const Texture* t = Textures::Get(img.sprite); t && t->width > 0 && t->height > 0) {
      const float aspect = static_cast<float>(t->width) / static_cast<float>(t->height);
      if (aspect > w / h)
        h = w / aspect;
      else
        w = h * aspect;
    }
  }
  // Rectangle in the object's frame (y down) and the part of the texture it shows.
  float x0 = -w * 0.5f, x1 = w * 0.5f, y0 = -h * 0.5f, y1 = h * 0.5f;
  float u0 = img.u0, u1 = img.u1, v0 = img.v0, v1 = img.v1;
  // Position and texture range are cut by the same fraction, so the image is cropped, not
  // squeezed. Horizontal fill keeps the left edge: width 200 at 0.25 runs from -100 to -50 and
  // shows the first quarter of u. Otherwise the bottom edge stays, which is y1 because y points
  // down.
  if (img.fillMethod == FillMethod::Horizontal) {
    x1 = x0 + w * fill;
    u1 = u0 + (u1 - u0) * fill;
  } else {
    y0 = y1 - h * fill;
    v0 = v1 - (v1 - v0) * fill;
  }
  DrawQuad q;
  q.texture = img.sprite;
  q.color = color;
  q.corners[0] = v.ToWindow(n.frame.Point({x0, y0}));
  q.corners[1] = v.ToWindow(n.frame.Point({x1, y0}));
  q.corners[2] = v.ToWindow(n.frame.Point({x1, y1}));
  q.corners[3] = v.ToWindow(n.frame.Point({x0, y1}));
  q.uv[0] = {u0, v0};
  q.uv[1] = {u1, v0};
  q.uv[2] = {u1, v1};
  q.uv[3] = {u0, v1};
  out.AddQuad(q);
}

void EmitText(const UINode& n, const UIView& v, DrawList& out) {
  const UIText& t = *n.text;
  if (t.text().empty() || t.color.a <= 0.0f) return;
  // The node's vertical scale counts too: font size 40, axis length 1.5 and sy 0.5 give 30 pixels.
  const float pixelSize = t.fontSize * n.frame.axisY.Length() * v.sy;
  if (pixelSize < 0.5f) return;
  Vec2 anchor = n.frame.centre;
  if (n.hasRect && t.alignment != TextAlign::Center) {
    float half = n.size.x * 0.5f;
    // Left and right aligned text hangs from the middle of that edge of the rectangle; without a
    // rectangle it hangs from the centre.
    anchor = n.frame.Point({t.alignment == TextAlign::Left ? -half : half, 0});
  }
  // Zero is passed for text that does not wrap, which is why only wrapped text is dropped for
  // being too narrow.
  const float maxWidth = (t.wrap && n.hasRect) ? n.size.x * n.frame.axisX.Length() * v.sx : 0.0f;
  if (t.wrap && n.hasRect && maxWidth < 1.0f) return;  // squeezed to nothing (a flip, a pop)
  // Counter-clockwise on screen is a negative y turn in the y-down frame.
  const float angle = std::atan2(-n.frame.axisX.y, n.frame.axisX.x) * kRadToDeg;
  out.AddText(t.text(), v.ToWindow(anchor), pixelSize, t.color, t.alignment, t.bold, maxWidth,
              std::fabs(angle) < 1e-3f ? 0.0f : angle);
}

}  // namespace

void RenderBuilder::IndexScene(Scene& scene) {
  // The cached pointers are only good for the version they were read at, so any change to the
  // scene's component list has to change that version.
  if (scene.componentsVersion() == indexedVersion_) return;
  renderers_.clear();
  rigidbodies_.clear();
  const auto& comps = scene.components();
  // The index in the component list becomes the sequence that breaks ties in CollectWorld. The
  // cast also skips null slots, which Scene leaves for components that are gone until it compacts
  // the list.
  for (size_t i = 0; i < comps.size(); ++i) {
    if (auto* r = dynamic_cast<WorldRenderer*>(comps[i]))
      renderers_.push_back({0, static_cast<uint32_t>(i), r});
    else if (auto* rb = dynamic_cast<Rigidbody2D*>(comps[i]))
      rigidbodies_.push_back(rb);
  }
  indexedVersion_ = scene.componentsVersion();
}

void RenderBuilder::CollectWorld(Scene& scene, float alpha) {
  items_.clear();
  bodies_.clear();
  IndexScene(scene);
  // The sorting order is read anew each frame, since it can change without the component list
  // changing; the cached entry only carries a placeholder 0.
  for (const Item& r : renderers_) {
    if (!r.renderer->isActiveAndEnabled()) continue;
    items_.push_back({r.renderer->sortingOrder, r.sequence, r.renderer});
  }
  for (Rigidbody2D* rb : rigidbodies_) {
    if (!rb->isActiveAndEnabled()) continue;
    if (rb->bodyType() != BodyType::Dynamic || !rb->interpolatable()) continue;
    const Vec2 cur = rb->currentPosition();
    // Moved by code since the last step (a reset, a park): draw it where it is.
    if ((rb->transform().position().xy() - cur).Length() > 1e-4f) continue;
    const Vec2 prev = rb->previousPosition();
    // The remainder takes the short way round: from 350 to 10 degrees is +20, not -340. At alpha
    // 0.25 the turn is then -15, so the body is drawn at 355.
    const float turned = std::remainder(rb->currentAngle() - rb->previousAngle(), 360.0f);
    // Stores the step back from the current pose: going from x 1 to 3 at alpha 0.25 gives an
    // offset of -1.5, so it is drawn at 1.5. At alpha 1 both corrections are zero.
    bodies_.push_back(
        {&rb->gameObject(), cur, (prev - cur) * (1.0f - alpha), -turned * (1.0f - alpha)});
  }
  // std::sort is not stable, so the sequence must be compared too, or renderers with equal order
  // could swap places between frames.
  std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
    return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
  });
}

Affine RenderBuilder::DrawTransform(const WorldRenderer& r) const {
  Affine m = r.transform().LocalToWorld();
  for (const Body& b : bodies_) {
    if (!IsSelfOrAncestor(b.object, &r.gameObject())) continue;
    const float a = b.turn * kDegToRad, c = std::cos(a), s = std::sin(a);
    auto turn = [c, s](Vec3 v) { return Vec3{v.x * c - v.y * s, v.x * s + v.y * c, v.z}; };
    // Turns the renderer's origin about the body's pivot before adding the offset, so a child
    // swings around the body and not around itself. Depth is left as it was.
    Vec3 rel = m.t - Vec3{b.pivot.x, b.pivot.y, 0};
    Vec3 t = turn(rel);
    m = {turn(m.cx),
         turn(m.cy),
         turn(m.cz),
         {b.pivot.x + b.offset.x + t.x, b.pivot.y + b.offset.y + t.y, m.t.z}};
    break;  // the nearest body wins; nested dynamic bodies are not a thing here
  }
  return m;
}

void RenderBuilder::Build(Scene& scene, const Camera* camera, DrawList& out,
                          float interpolationAlpha) {
  out.Clear();
  const float alpha = Clamp01(interpolationAlpha);
  out.PushClip(out.viewX, out.viewY, out.viewW, out.viewH);

  if (camera) {
    out.clearColor = camera->backgroundColor;
    WorldView view;
    view.cameraPosition = camera->DrawPosition(alpha);
    view.pixelsPerUnit = camera->pixelsPerUnit();
    view.pixelWidth = camera->viewportWidth();
    view.pixelHeight = camera->viewportHeight();
    view.centre = camera->FrameCentre();
    view.viewX = out.viewX;
    view.viewY = out.viewY;
    view.viewW = out.viewW;
    view.viewH = out.viewH;
    CollectWorld(scene, alpha);
    for (const Item& item : items_) item.renderer->Emit(view, DrawTransform(*item.renderer), out);
  }

  // Scales from reference units to window pixels, separately per axis: a viewport 540 wide over a
  // reference width of 1080 gives sx 0.5.
  struct Ctx {
    UIView view;
    DrawList* out;
  } ctx{{out.viewX, out.viewY, out.viewW / kUIReferenceWidth, out.viewH / kUIReferenceHeight},
        &out};
  WalkUI(scene, [&ctx](const UINode& n) {
    // The image goes in before the text, so a node's own picture does not cover its label.
    if (n.image) EmitImage(n, ctx.view, *ctx.out);
    if (n.text) EmitText(n, ctx.view, *ctx.out);
  });
  out.PopClip();
}

void BuildDrawList(Scene& scene, const Camera* camera, DrawList& out, float interpolationAlpha) {
  static RenderBuilder builder;  // main thread only; keeps its scratch capacity
  builder.Build(scene, camera, out, interpolationAlpha);
}

void BuildDrawList(Scene& scene, const Camera* camera, DrawList& out, float interpolationAlpha,
                   float viewX, float viewY, float viewW, float viewH) {
  // The rectangle must be set before building, because the clip, the world view and the UI scale
  // are all taken from it.
  out.viewX = viewX;
  out.viewY = viewY;
  out.viewW = viewW;
  out.viewH = viewH;
  BuildDrawList(scene, camera, out, interpolationAlpha);
}

}  // namespace engine
