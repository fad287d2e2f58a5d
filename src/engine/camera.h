#pragma once
/// The world camera and the projection world drawables are emitted through.
///
/// Camera: orthographic, looking down +z from its object's world position (x, y); rotations of
/// the camera object are ignored. Screen points are in pixels of the camera's viewport, origin
/// bottom-left, y up; z is the distance in front of the camera.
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

  /// Half the visible height in world units.
  float orthographicSize = 8.0f;
  Color backgroundColor = Color::RGB(0x101820);
  /// Jumps longer than this (world units per physics step) are not smoothed.
  float interpolationLimit = 2.0f;
  bool interpolate = true;
  /// Added to the drawn position only (a screen shake); the transform, projections and
  /// followers never see it.
  Vec2 drawOffset{};

  float pixelWidth() const { return pixelWidth_; }
  float pixelHeight() const { return pixelHeight_; }
  /// The viewport size in pixels (the app sets it from the platform's letterboxed viewport).
  /// Sizes below one pixel are ignored.
  void SetPixelSize(float width, float height);

  /// Pixels per world unit.
  float pixelsPerUnit() const { return pixelHeight_ / (2.0f * orthographicSize); }
  /// Half the visible width in world units.
  float halfWidth() const { return orthographicSize * pixelWidth_ / pixelHeight_; }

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
  float pixelWidth = 1080.0f, pixelHeight = 1920.0f;
  float viewX = 0, viewY = 0, viewW = 1080.0f, viewH = 1920.0f;

  /// World point to window pixels (y down).
  Vec2 ToWindow(Vec3 world) const {
    float sx = (world.x - cameraPosition.x) * pixelsPerUnit + pixelWidth * 0.5f;
    float sy = (world.y - cameraPosition.y) * pixelsPerUnit + pixelHeight * 0.5f;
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
