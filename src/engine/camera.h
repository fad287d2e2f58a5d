#pragma once
/// The world camera and the projection world drawables are emitted through.
///
/// Camera: orthographic, looking down +z from its object's world position (x, y); rotations of
/// the camera object are ignored. The camera frames a part of its viewport (`frame`, the whole
/// viewport by default): its position is drawn at the frame's centre and screen points are in
/// pixels of the frame, origin bottom-left, y up; z is the distance in front of the camera. The
/// world is still drawn across the whole viewport (behind a HUD band, say), at the scale the
/// viewport's height and `orthographicSize` give.
/// The camera remembers where it stood at the start of each physics step, so a camera moved in
/// physics steps (a follower) is drawn between its last two step poses, like the dynamic
/// bodies; a jump longer than `interpolationLimit` (a reset, a teleport) is drawn at once.
/// For that the Camera must be added to its object before any component that moves it during
/// physics steps (hooks run in creation order). Main thread only.

#include "engine/draw_list.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class Camera : public Component {
 public:
  ~Camera() override;

  /// Half the viewport's height in world units.
  float orthographicSize = 8.0f;
  /// The framed part of the viewport, as fractions of it (y up from the bottom edge).
  struct Frame {
    float left = 0, bottom = 0, right = 1, top = 1;
  };
  Frame frame;
  Color backgroundColor = Color::RGB(0x101820);
  /// Jumps longer than this (world units per physics step) are not smoothed.
  float interpolationLimit = 2.0f;
  bool interpolate = true;
  /// Added to the drawn position only (a screen shake); the transform, projections and
  /// followers never see it.
  Vec2 drawOffset{};

  /// Size of the framed part in pixels: the screen that screen points refer to.
  float pixelWidth() const { return pixelWidth_ * (frame.right - frame.left); }
  float pixelHeight() const { return pixelHeight_ * (frame.top - frame.bottom); }
  float viewportWidth() const { return pixelWidth_; }
  float viewportHeight() const { return pixelHeight_; }
  /// The viewport size in pixels (the app sets it from the platform's letterboxed viewport).
  /// Sizes below one pixel are ignored.
  void SetPixelSize(float width, float height);

  /// Pixels per world unit.
  float pixelsPerUnit() const { return pixelHeight_ / (2.0f * orthographicSize); }
  /// Half the viewport's width in world units.
  float halfWidth() const { return orthographicSize * pixelWidth_ / pixelHeight_; }
  /// Where the frame's centre sits in the viewport, pixels from its bottom-left corner.
  Vec2 FrameCentre() const;
  /// From the camera's position to the world point drawn at the viewport's centre (zero for a
  /// frame centred in its viewport); a picture that fills the viewport is centred there.
  Vec2 ViewportCentreOffset() const;

  Vec3 WorldToScreenPoint(Vec3 world) const;
  /// Inverse of WorldToScreenPoint; z of the result is the camera's z plus `screen.z`.
  Vec3 ScreenToWorldPoint(Vec3 screen) const;

  /// Position (x, y) the frame is drawn from: between the last two physics-step poses by
  /// `alpha` (0 = previous, 1 = current), or the current one when not smoothing.
  Vec2 DrawPosition(float alpha) const;
  /// Forgets the previous step pose: the next frame draws the camera where it is now.
  void SnapInterpolation();

  /// The first live camera (in the order cameras went live), or nullptr.
  static Camera* main();

  void OnEnable() override;
  void OnDisable() override;
  void OnPhysicsStep() override;

 private:
  float pixelWidth_ = 1080.0f, pixelHeight_ = 1920.0f;
  Vec2 stepStart_{};
  bool haveStepStart_ = false;
};

/// How world drawables reach the window: the camera pose of this frame (already interpolated)
/// and the viewport rectangle in window pixels.
struct WorldView {
  Vec2 cameraPosition{};
  float pixelsPerUnit = 120.0f;  ///< camera viewport pixels per world unit
  float pixelWidth = 1080.0f, pixelHeight = 1920.0f;  ///< the camera's whole viewport
  /// Where the camera's position is drawn, camera viewport pixels from the bottom-left.
  Vec2 centre{540.0f, 960.0f};
  float viewX = 0, viewY = 0, viewW = 1080.0f, viewH = 1920.0f;

  /// World point to window pixels (y down).
  Vec2 ToWindow(Vec3 world) const {
    float sx = (world.x - cameraPosition.x) * pixelsPerUnit + centre.x;
    float sy = (world.y - cameraPosition.y) * pixelsPerUnit + centre.y;
    return {viewX + sx * (viewW / pixelWidth), viewY + (pixelHeight - sy) * (viewH / pixelHeight)};
  }
  /// Window pixels per world unit (vertically).
  float WindowPixelsPerUnit() const { return pixelsPerUnit * (viewH / pixelHeight); }
};

/// Base of everything drawn in the world pass (sprites, text meshes, particles). Drawn only
/// while live, ordered by `sortingOrder` (ties: creation order).
class WorldRenderer : public Component {
 public:
  int sortingOrder = 0;
  /// Appends this drawable to `out`. `toWorld` is the object's world transform for this frame
  /// (interpolated for dynamic bodies).
  virtual void Emit(const WorldView& view, const Affine& toWorld, DrawList& out) const = 0;
};

}  // namespace engine
