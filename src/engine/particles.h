#pragma once
/// A burst of particles (a ball bursting, a ring's sparkle, a heart popping).
///
/// Fixed capacity, no allocation: Play() spawns `burst.count` particles (at most kCapacity) at
/// the object's world position of that moment; they then live in world space (moving the
/// object afterwards does not drag them) and are simulated in OnFrame with the scaled frame
/// time, so they stop while the game's time scale is 0. Directions, speeds, lifetimes and spins
/// come from the cosmetic random stream, never the gameplay one. Particles are only simulated
/// and drawn while the component is live; Play() on an inactive object prepares a burst that
/// starts when the object is activated. Main thread only.

#include <array>

#include "engine/camera.h"
#include "engine/texture.h"

namespace engine {

struct ParticleBurst {
  int count = 24;
  float lifetimeMin = 0.5f, lifetimeMax = 0.9f;  ///< seconds
  float speedMin = 2.0f, speedMax = 5.0f;        ///< world units per second
  float direction = 90.0f;                       ///< centre of the spread, degrees (90 = up)
  float spread = 360.0f;                         ///< full angle of the cone, degrees
  Vec2 gravity{0, -6.0f};                        ///< world units per second squared
  float drag = 0.0f;                             ///< fraction of velocity lost per second
  float startSize = 0.3f, endSize = 0.0f;        ///< world units
  Color startColor{1, 1, 1, 1}, endColor{1, 1, 1, 0};
  float spinMax = 0.0f;      ///< degrees per second, either way
  float spawnRadius = 0.0f;  ///< spawn within this distance of the origin
  SpriteHandle sprite;       ///< none: plain squares
};

class ParticleEffect : public WorldRenderer {
 public:
  static constexpr int kCapacity = 48;

  ParticleBurst burst;
  /// Play() again whenever the object is activated or the component enabled.
  bool playOnEnable = false;
  /// How fast the particles live, as a share of game time (below 1: slow motion). Only the
  /// look; nothing of the game reads the particles.
  float speed = 1.0f;

  /// Restarts the burst from the object's current world position (earlier particles vanish).
  void Play();
  void Play(const ParticleBurst& settings) {
    burst = settings;
    Play();
  }
  /// Removes every particle.
  void Stop();
  bool isPlaying() const { return alive_ > 0; }
  int aliveCount() const { return alive_; }

  void OnEnable() override;
  void OnFrame() override;
  void Emit(const WorldView& view, const Affine& toWorld, DrawList& out) const override;

 private:
  struct Particle {
    Vec2 position, velocity;
    float age = 0, lifetime = 1;
    float angle = 0, spin = 0;
  };
  std::array<Particle, kCapacity> particles_{};
  int alive_ = 0;
};

}  // namespace engine
