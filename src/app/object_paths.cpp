#include "app/object_paths.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "app/scenario.h"
#include "engine/animator.h"
#include "engine/object.h"
#include "engine/particles.h"
#include "engine/physics.h"
#include "engine/scene.h"
#include "engine/sprite_renderer.h"
#include "engine/text_mesh.h"
#include "engine/texture.h"
#include "engine/ui.h"

namespace app {
namespace {

// Six significant digits hide float noise: 0.1f prints as 0.1, while 1234567 prints as
// 1.23457e+06.
std::string Num(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

std::string Flag(bool b) {
  return b ? "1" : "0";
}

// First object of this name under `g` (pre-order), preferring one active in the hierarchy.
void FindByName(engine::GameObject& g, std::string_view name, engine::GameObject*& active,
                engine::GameObject*& any) {
  // Both results must start as nullptr. `any` keeps the first match whatever its state, and
  // callers carry the pair from root to root, so it stays the fallback for the whole scene.
  if (g.name() == name) {
    if (!any) any = &g;
    if (!active && g.activeInHierarchy()) active = &g;
  }
  for (auto& c : g.children()) {
    if (active) return;
    FindByName(*c, name, active, any);
  }
}

// What draws the object: its colour, picture and whether it is switched on.
struct Look {
  bool found = false;
  bool enabled = false;
  engine::Color color;
  engine::SpriteHandle sprite;
  bool hasSprite = false;
};

// The first component found in this order decides, so an object with both a sprite and a label
// reports the sprite. Text and particles set no sprite, which leaves hasSprite false.
Look LookOf(const engine::GameObject& g) {
  Look look;
  auto take = [&look](const engine::Component* c, engine::Color color) {
    look.found = true;
    look.enabled = c->enabled();
    look.color = color;
  };
  if (auto* s = g.GetComponent<engine::SpriteRenderer>()) {
    take(s, s->color);
    look.sprite = s->sprite;
    look.hasSprite = true;
  } else if (auto* i = g.GetComponent<engine::UIImage>()) {
    take(i, i->color);
    look.sprite = i->sprite;
    look.hasSprite = true;
  } else if (auto* t = g.GetComponent<engine::UIText>()) {
    take(t, t->color);
  } else if (auto* m = g.GetComponent<engine::TextMesh>()) {
    take(m, m->color);
  } else if (auto* p = g.GetComponent<engine::ParticleEffect>()) {
    take(p, engine::Color{});
  }
  return look;
}

bool Visible(const engine::GameObject& g) {
  if (!g.activeInHierarchy()) return false;
  Look look = LookOf(g);
  // An object that draws something answers for itself alone; its children are consulted only when
  // it has no look of its own.
  if (look.found) return look.enabled && look.color.a > 0.0f;
  // A group (a screen's root) shows when something in it does.
  for (auto& c : g.children())
    if (Visible(*c)) return true;
  return false;
}

}  // namespace

// Each channel is clamped before rounding, so it always fits two hex digits: 0.5 becomes 127.5,
// rounds to 128 and prints as 80. fmax also turns a NaN into 0.
std::string FormatColor(float r, float g, float b, float a) {
  auto byte = [](float v) {
    return static_cast<unsigned>(std::lround(std::fmin(1.0f, std::fmax(0.0f, v)) * 255.0f));
  };
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", byte(r), byte(g), byte(b), byte(a));
  return buf;
}

engine::GameObject* FindObject(engine::Scene& scene, std::string_view quotedPath) {
  auto names = SplitPath(quotedPath, '/');
  if (!names || names->empty()) return nullptr;
  // Roots may share a name, so a root under which the rest of the path fails doesn't end the
  // search. A single name that matches a root returns that root here, even an inactive one, before
  // the search by name below.
  for (auto& root : scene.roots()) {
    if (root->name() != names->front()) continue;
    engine::GameObject* g = root.get();
    for (size_t i = 1; g && i < names->size(); ++i) g = g->Find((*names)[i]);
    if (g) return g;
  }
  // Only a lone name may be searched for anywhere; a longer path that fails from the roots finds
  // nothing.
  if (names->size() != 1) return nullptr;
  engine::GameObject *active = nullptr, *any = nullptr;
  for (auto& root : scene.roots()) {
    FindByName(*root, names->front(), active, any);
    if (active) return active;
  }
  return any;
}

std::optional<std::string> ObjectProperty(engine::Scene& scene, std::string_view path) {
  auto parsed = ParseObjectPath(path);
  if (!parsed) return std::nullopt;
  // Re-quote the names so FindObject sees the same path.
  std::string objectPath;
  // Quotes and backslashes inside a name are escaped, so the names Canvas and a"b become
  // "Canvas"/"a\"b" and a slash within a name can't split it.
  for (const std::string& n : parsed->names) {
    if (!objectPath.empty()) objectPath += '/';
    objectPath += '"';
    for (char c : n) {
      if (c == '"' || c == '\\') objectPath += '\\';
      objectPath += c;
    }
    objectPath += '"';
  }
  engine::GameObject* g = FindObject(scene, objectPath);
  if (!g) return std::nullopt;
  return ObjectProperty(*g, parsed->property);
}

std::optional<std::string> ObjectProperty(engine::GameObject& g, std::string_view p) {
  if (p == "active") return Flag(g.activeInHierarchy());
  if (p == "visible") return Flag(Visible(g));
  const engine::Vec3 pos = g.transform().position();
  if (p == "x") return Num(pos.x);
  if (p == "y") return Num(pos.y);
  if (p == "rot") return Num(g.transform().rotation().ZAngleDegrees());
  if (p == "scale") {
    engine::Vec3 s = g.transform().localScale();
    // One number for a uniform scale, otherwise two, as in "2,1". This is the object's local
    // scale, without its parents'.
    return s.x == s.y ? Num(s.x) : Num(s.x) + "," + Num(s.y);
  }
  if (p == "sprite" || p == "alpha" || p == "color") {
    Look look = LookOf(g);
    if (!look.found) return std::nullopt;
    if (p == "alpha") return Num(look.color.a);
    if (p == "color") return FormatColor(look.color.r, look.color.g, look.color.b, look.color.a);
    if (!look.hasSprite) return std::nullopt;
    const engine::Texture* t = engine::Textures::Get(look.sprite);
    return t ? t->name : std::string("<none>");
  }
  if (p == "text") {
    if (auto* t = g.GetComponent<engine::UIText>()) return t->text();
    if (auto* m = g.GetComponent<engine::TextMesh>()) return m->text();
    return std::nullopt;
  }
  if (p == "fill") {
    if (auto* i = g.GetComponent<engine::UIImage>()) return Num(i->fillAmount);
    return std::nullopt;
  }
  if (p == "state") {
    if (auto* a = g.GetComponent<engine::Animator>())
      return a->currentClip().empty() ? std::string("<none>") : a->currentClip();
    return std::nullopt;
  }
  if (p == "playing") {
    // The particle effect is asked first; an animator on the same object is then not consulted.
    if (auto* e = g.GetComponent<engine::ParticleEffect>()) return Flag(e->isPlaying());
    if (auto* a = g.GetComponent<engine::Animator>()) return Flag(a->isPlaying());
    return std::nullopt;
  }
  if (p == "body" || p == "constraints" || p == "vx" || p == "vy" || p == "speed") {
    auto* rb = g.GetComponent<engine::Rigidbody2D>();
    if (!rb) return std::nullopt;
    if (p == "body") {
      switch (rb->bodyType()) {
        case engine::BodyType::Dynamic:
          return std::string("dynamic");
        case engine::BodyType::Kinematic:
          return std::string("kinematic");
        case engine::BodyType::Static:
          return std::string("static");
      }
    }
    // Only FreezeAll is told apart; other values read as "none".
    if (p == "constraints")
      return std::string(rb->constraints() == engine::Constraints::FreezeAll ? "freezeall"
                                                                             : "none");
    engine::Vec2 v = rb->velocity();
    if (p == "vx") return Num(v.x);
    if (p == "vy") return Num(v.y);
    // What remains is speed, the length of the velocity: (3, 4) gives 5.
    return Num(std::hypot(v.x, v.y));
  }
  return std::nullopt;
}

}  // namespace app
