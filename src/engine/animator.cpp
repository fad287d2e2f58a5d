/*
 * Plays keyframed clips by sampling their tracks and writing the values into transforms, colours
 * and sprites. Play picks a clip, resolves its targets into bindings_ and, on a live animator,
 * shows the first pose; OnFrame then moves time_ on and Apply samples the tracks at that time.
 * Bindings match the clip's tracks by index, and current_ is an index into clips_. Position tracks
 * count from the start position held in the binding, so offsets must be taken off before the
 * bindings are rebuilt.
 */
#include "engine/animator.h"

#include <cmath>

#include "engine/log.h"
#include "engine/sprite_renderer.h"
#include "engine/text_mesh.h"
#include "engine/time.h"
#include "engine/ui.h"

namespace engine {

namespace {
float Shape(Ease e, float t) {
  switch (e) {
    case Ease::Linear:
      return t;
    case Ease::In:
      return t * t;
    case Ease::Out:
      return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::InOut:
      return t * t * (3.0f - 2.0f * t);
    case Ease::OutCubic: {
      float u = 1.0f - t;
      return 1.0f - u * u * u;
    }
    // Weight 0 holds the left key's value; the jump comes when Evaluate moves on to the next pair
    // of keys.
    case Ease::Step:
      return 0.0f;
  }
  return t;
}

bool MovesPosition(TrackProperty p) {
  return p == TrackProperty::PositionX || p == TrackProperty::PositionY;
}
}  // namespace

float Evaluate(const std::vector<Keyframe>& keys, float time) {
  if (keys.empty()) return 0.0f;
  if (time <= keys.front().time) return keys.front().value;
  for (size_t i = 0; i + 1 < keys.size(); ++i) {
    const Keyframe &a = keys[i], &b = keys[i + 1];
    // The strict comparison sends a time equal to a key's to the segment that starts there, so of
    // two later keys at one time the second wins.
    if (time < b.time) {
      float span = b.time - a.time;
      float t = span > 0 ? (time - a.time) / span : 1.0f;
      // Keys (0 s, 1) and (2 s, 5), linear, at 0.5 s: t = 0.25, so the value is 1 + 4 * 0.25 = 2.
      return a.value + (b.value - a.value) * Shape(a.ease, t);
    }
  }
  return keys.back().value;
}

void Animator::AddClip(AnimationClip clip) {
  for (auto& c : clips_) {
    if (c.name == clip.name) {
      // Replacing in place keeps the order of clips_, so current_ still points at the same slot.
      c = std::move(clip);
      return;
    }
  }
  clips_.push_back(std::move(clip));
}

const AnimationClip* Animator::FindClip(std::string_view name) const {
  for (const auto& c : clips_)
    if (c.name == name) return &c;
  return nullptr;
}

const std::string& Animator::currentClip() const {
  static const std::string kNone;
  return current_ >= 0 ? clips_[current_].name : kNone;
}

float Animator::normalizedTime() const {
  if (current_ < 0) return 0.0f;
  float d = clips_[current_].duration;
  // A clip without length counts as finished, which also avoids dividing by zero.
  return d > 0 ? Clamp01(time_ / d) : 1.0f;
}

void Animator::Bind(Binding& b, GameObject* object) {
  // Clearing first drops component pointers left from the previous clip's target.
  b = Binding{};
  b.object = object;
  if (!object) return;
  b.startPosition = object->transform().localPosition();
  b.image = object->GetComponent<UIImage>();
  b.text = object->GetComponent<UIText>();
  b.sprite = object->GetComponent<SpriteRenderer>();
  b.textMesh = object->GetComponent<TextMesh>();
}

bool Animator::Play(std::string_view name) {
  int found = -1;
  for (size_t i = 0; i < clips_.size(); ++i)
    if (clips_[i].name == name) found = static_cast<int>(i);
  if (found < 0) {
    Log::Info("animator on " + gameObject().name() + " has no clip '" + std::string(name) + "'");
    return false;
  }
  // This must run before current_ and bindings_ change, since it reads both. Otherwise a target at
  // x = 3 shown at 5 would have 5 recorded as its new start.
  if (playing_) RestorePositions();  // an interrupted clip leaves no offset behind
  // A clip that ran to its end has playing_ false and keeps its last offset; the new clip counts
  // from there.
  offsetsApplied_ = false;
  current_ = found;
  time_ = 0;
  playing_ = true;
  const AnimationClip& clip = clips_[current_];
  bindings_.resize(clip.tracks.size());
  for (size_t i = 0; i < clip.tracks.size(); ++i) {
    const std::string& path = clip.tracks[i].target;
    // A null object is accepted here; Apply skips its track and the others still play.
    Bind(bindings_[i], path.empty() ? &gameObject() : gameObject().FindPath(path));
  }
  Bind(spriteBinding_,
       clip.spriteTarget.empty() ? &gameObject() : gameObject().FindPath(clip.spriteTarget));
  // While disabled, only the state is set up; OnEnable shows the pose later unless defaultClip
  // takes over.
  if (isActiveAndEnabled()) Apply();
  return true;
}

void Animator::Stop() {
  if (playing_) RestorePositions();
  playing_ = false;
}

void Animator::RestorePositions() {
  // The flag lets the restore happen once per applied offset, so disabling and then stopping does
  // not overwrite a position set in between.
  if (current_ < 0 || !offsetsApplied_) return;
  offsetsApplied_ = false;
  const AnimationClip& clip = clips_[current_];
  for (size_t i = 0; i < clip.tracks.size() && i < bindings_.size(); ++i)
    if (MovesPosition(clip.tracks[i].property) && bindings_[i].object)
      bindings_[i].object->transform().SetLocalPosition(bindings_[i].startPosition);
}

void Animator::Apply() {
  if (current_ < 0) return;
  const AnimationClip& clip = clips_[current_];
  // Tracks are written in order, so a later track of the same property and target overrides an
  // earlier one.
  for (size_t i = 0; i < clip.tracks.size() && i < bindings_.size(); ++i) {
    const AnimationTrack& track = clip.tracks[i];
    const Binding& b = bindings_[i];
    if (!b.object || track.keys.empty()) continue;
    const float v = Evaluate(track.keys, time_);
    Transform& t = b.object->transform();
    switch (track.property) {
      case TrackProperty::Scale: {
        Vec3 s = t.localScale();
        t.SetLocalScale({v, v, s.z});
        break;
      }
      case TrackProperty::ScaleX: {
        Vec3 s = t.localScale();
        t.SetLocalScale({v, s.y, s.z});
        break;
      }
      case TrackProperty::ScaleY: {
        Vec3 s = t.localScale();
        t.SetLocalScale({s.x, v, s.z});
        break;
      }
      case TrackProperty::RotationZ:
        t.SetLocalRotation(Quat::AxisAngle({0, 0, 1}, v));
        break;
      case TrackProperty::PositionX: {
        offsetsApplied_ = true;
        Vec3 p = t.localPosition();
        // Counting from startPosition keeps the offset from adding up each frame: start 3 with v =
        // 2 gives 5 every time. y is read back so that a PositionY track on the same target
        // survives.
        t.SetLocalPosition({b.startPosition.x + v, p.y, p.z});
        break;
      }
      case TrackProperty::PositionY: {
        offsetsApplied_ = true;
        Vec3 p = t.localPosition();
        t.SetLocalPosition({p.x, b.startPosition.y + v, p.z});
        break;
      }
      case TrackProperty::Alpha:
        if (b.image) b.image->color.a = v;
        if (b.text) b.text->color.a = v;
        if (b.sprite) b.sprite->color.a = v;
        if (b.textMesh) b.textMesh->color.a = v;
        break;
    }
  }
  if (!clip.sprites.empty() && spriteBinding_.object) {
    const SpriteKey* key = nullptr;
    // The last key not after time_ wins, which relies on sorted keys: with keys at 0, 0.1 and 0.2,
    // time 0.15 picks 0.1. Before the first key the sprite is left alone.
    for (const SpriteKey& k : clip.sprites)
      if (k.time <= time_) key = &k;
    if (key) {
      if (spriteBinding_.image) spriteBinding_.image->sprite = key->sprite;
      if (spriteBinding_.sprite) spriteBinding_.sprite->sprite = key->sprite;
    }
  }
}

void Animator::OnEnable() {
  // If defaultClip is unknown, Play returns false and an interrupted clip resumes instead.
  if (!defaultClip.empty() && Play(defaultClip)) return;
  if (playing_ && current_ >= 0) {
    // Resume where it stood; offsets count from where the targets are now.
    for (auto& b : bindings_)
      if (b.object) b.startPosition = b.object->transform().localPosition();
    Apply();
  }
}

void Animator::OnDisable() {
  // playing_ stays true, which is what lets OnEnable resume the clip.
  if (playing_) RestorePositions();
}

void Animator::OnFrame() {
  if (!playing_ || current_ < 0) return;
  const AnimationClip& clip = clips_[current_];
  time_ += useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
  if (clip.loop) {
    // The remainder keeps the overshoot: with duration 1, 0.95 + 0.1 wraps to 0.05.
    if (clip.duration > 0) time_ = std::fmod(time_, clip.duration);
    Apply();
    return;
  }
  if (time_ < clip.duration) {
    Apply();
    return;
  }
  time_ = clip.duration;
  Apply();
  // Cleared before the handler runs, so a clip the handler starts is not stopped again here.
  playing_ = false;
  if (onClipEnd) {
    // Copies: the handler may replace the clips or the handler itself.
    std::string name = clip.name;
    auto handler = onClipEnd;
    handler(name);
  }
}

}  // namespace engine
