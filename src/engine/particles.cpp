/*
 * Spawns, ages and draws a burst of 2D particles kept in a fixed array whose first alive_ entries
 * are the living ones. Play fills that range, OnFrame moves the particles and packs the survivors
 * to the front, and Emit turns them into tinted quads. Sizes, colours and sprite are read from
 * burst at draw time, so changing them also alters particles in flight.
 */
#include "engine/particles.h"

#include <algorithm>
#include <cmath>

#include "engine/random.h"
#include "engine/sprite_renderer.h"
#include "engine/time.h"

namespace engine {

void ParticleEffect::Play() {
  Rng& rng = Random::Cosmetic();
  const Vec2 origin = transform().position().xy();
  alive_ = std::clamp(burst.count, 0, kCapacity);
  for (int i = 0; i < alive_; ++i) {
    Particle& p = particles_[i];
    float angle = (burst.direction + (rng.Value() - 0.5f) * burst.spread) * kDegToRad;
    float speed = rng.Range(burst.speedMin, std::max(burst.speedMin, burst.speedMax));
    Vec2 dir{std::cos(angle), std::sin(angle)};
    // The square root spreads spawn points evenly over the disc instead of crowding the centre: a
    // draw of 0.25 gives half the radius, which encloses a quarter of the area.
    float r = burst.spawnRadius * std::sqrt(rng.Value());
    p.position = origin + dir * r;
    p.velocity = dir * speed;
    p.age = 0;
    // The 0.01 floor keeps Emit's age / lifetime from dividing by zero.
    p.lifetime = std::max(
        0.01f, rng.Range(burst.lifetimeMin, std::max(burst.lifetimeMin, burst.lifetimeMax)));
    p.angle = rng.Range(0.0f, 360.0f);
    p.spin = burst.spinMax > 0 ? rng.Range(-burst.spinMax, burst.spinMax) : 0.0f;
  }
}

void ParticleEffect::Stop() {
  alive_ = 0;
}

void ParticleEffect::OnEnable() {
  if (playOnEnable) Play();
}

void ParticleEffect::OnFrame() {
  const float dt = Time::deltaTime() * std::max(0.0f, speed);
  if (alive_ == 0 || dt <= 0) return;
  // Drag 2 with dt 0.1 keeps 0.8 of the velocity; the clamp stops a long frame from reversing it.
  const float keep = std::max(0.0f, 1.0f - burst.drag * dt);
  // out never passes i, so packing in place cannot overwrite a particle not yet read.
  int out = 0;
  for (int i = 0; i < alive_; ++i) {
    Particle p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) continue;
    p.velocity = (p.velocity + burst.gravity * dt) * keep;
    p.position = p.position + p.velocity * dt;
    p.angle += p.spin * dt;
    particles_[out++] = p;  // dead ones are dropped; order of the rest is kept
  }
  alive_ = out;
}

void ParticleEffect::Emit(const WorldView& view, const Affine& /*toWorld*/, DrawList& out) const {
  for (int i = 0; i < alive_; ++i) {
    const Particle& p = particles_[i];
    float t = Clamp01(p.age / p.lifetime);
    float size = burst.startSize + (burst.endSize - burst.startSize) * t;
    if (size <= 0.0f) continue;
    Affine m = Affine::TRS({p.position.x, p.position.y, 0}, Quat::AxisAngle({0, 0, 1}, p.angle),
                           {1, 1, 1});
    EmitWorldQuad(view, m, {size, size}, burst.sprite,
                  Mix(burst.startColor, burst.endColor, t), false, out);
  }
}

}  // namespace engine
