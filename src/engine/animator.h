#pragma once
/// Keyframed clips for an object and its children: scale, in-plane rotation, position offset,
/// alpha and sprite swaps.
///
/// Values are absolute (a scale track sets the scale, a rotation track sets the local rotation
/// to a turn about z), except position offsets, which add to the local position the target had
/// when the clip started; the animator puts that position back when the clip is replaced or
/// the animator stops being live, so interrupted clips do not make objects drift.
/// Alpha sets the colour alpha of the target's UIImage, UIText, SpriteRenderer and TextMesh.
///
/// Play(name) starts a clip (exact name) from its start and applies its first pose at once.
/// The animator advances in OnFrame by the scaled frame time (or the real one with
/// `useUnscaledTime`), so a disabled animator, or one on an inactive object, neither advances
/// nor applies. When enabled it restarts `defaultClip` if there is one. A clip that is not
/// looping stops on its last pose and then calls `onClipEnd` once, after that pose is applied;
/// the callback may start another clip or switch the animator off. Looping clips never end.
/// Targets are found by path when a clip starts; objects must not be destroyed while a clip
/// that animates them plays. Main thread only.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/texture.h"

namespace engine {

class UIImage;
class UIText;
class SpriteRenderer;
class TextMesh;

enum class Ease : uint8_t {
  Linear,
  In,     ///< slow start (quadratic)
  Out,    ///< slow finish (quadratic)
  InOut,  ///< smooth both ends
  OutCubic,
  Step,  ///< hold the key's value until the next key
};

struct Keyframe {
  float time = 0;  ///< seconds from the clip's start
  float value = 0;
  Ease ease = Ease::Linear;  ///< how the value travels from this key to the next
};

enum class TrackProperty : uint8_t {
  Scale,  ///< uniform x and y scale
  ScaleX,
  ScaleY,
  RotationZ,  ///< degrees, counter-clockwise
  PositionX,  ///< offset from the start position (UI: reference pixels, y down)
  PositionY,
  Alpha,
};

struct AnimationTrack {
  TrackProperty property = TrackProperty::Scale;
  /// Child path from the animator's object ("Net/Inner"); empty: the object itself.
  std::string target;
  std::vector<Keyframe> keys;  ///< sorted by time
};

struct SpriteKey {
  float time = 0;
  SpriteHandle sprite;
};

struct AnimationClip {
  std::string name;
  float duration = 1.0f;
  bool loop = false;
  std::vector<AnimationTrack> tracks;
  /// Sprite swaps of the target's UIImage or SpriteRenderer, sorted by time.
  std::string spriteTarget;
  std::vector<SpriteKey> sprites;
};

/// Value of a track at `time` (clamped to its first and last keys); 0 without keys.
float Evaluate(const std::vector<Keyframe>& keys, float time);

class Animator : public Component {
 public:
  /// Adds (or replaces, by name) a clip. Not while that clip is playing.
  void AddClip(AnimationClip clip);
  const AnimationClip* FindClip(std::string_view name) const;

  /// Starts the clip from its start; returns false (and changes nothing) for an unknown name.
  bool Play(std::string_view name);
  /// Stops advancing; the current pose stays and position offsets are put back.
  void Stop();

  /// The clip playing or last played, or empty.
  const std::string& currentClip() const;
  /// 0..1 through the current clip (for looping clips, through the current loop).
  float normalizedTime() const;
  bool isPlaying() const { return playing_; }

  std::string defaultClip;
  bool useUnscaledTime = false;
  /// Called once when a clip that does not loop reaches its end, with the clip's name.
  std::function<void(const std::string& clip)> onClipEnd;

  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;

 private:
  struct Binding {
    GameObject* object = nullptr;
    Vec3 startPosition{};
    UIImage* image = nullptr;
    UIText* text = nullptr;
    SpriteRenderer* sprite = nullptr;
    TextMesh* textMesh = nullptr;
  };
  void Bind(Binding& b, GameObject* object);
  void Apply();
  void RestorePositions();

  std::vector<AnimationClip> clips_;
  int current_ = -1;
  float time_ = 0;
  bool playing_ = false;
  bool offsetsApplied_ = false;    // position offsets of the current clip are on the targets
  std::vector<Binding> bindings_;  // one per track of the current clip
  Binding spriteBinding_;
};

}  // namespace engine
