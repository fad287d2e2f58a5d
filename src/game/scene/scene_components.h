#pragma once
/// Small components the scene builder puts on its own objects: they keep pictures that belong
/// to the screen (backgrounds, side walls) lined up with the camera. Not part of the game's
/// rules; nothing else calls them. Both look the camera up through engine::Camera::main() each
/// frame and do nothing while there is none.

#include "engine/object.h"

namespace content {

/// Keeps its object centred on the camera as the camera is drawn this frame (between its last
/// two physics poses), so a full-screen picture under it never lags or jitters.
class FollowCameraDraw : public engine::Component {
 public:
  void OnStart() override { Follow(); }
  void OnFrame() override { Follow(); }

 private:
  void Follow();
};

/// A side wall that rides with the camera in whole steps of `period` units: its picture
/// repeats every period, so the pattern seems fixed to the world while the wall (picture and
/// collider) never leaves the view.
class WallStrip : public engine::Component {
 public:
  float period = 2.0f;
  float x = 0.0f;  ///< world x of the wall's centre line

  void OnStart() override { Place(); }
  void OnFrame() override { Place(); }

 private:
  void Place();
};

}  // namespace content
