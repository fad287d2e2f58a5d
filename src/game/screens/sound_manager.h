#pragma once
/// The one audio and vibration component: plays a sound effect by name while the stored sound
/// setting is on, starts or stops the music by the music setting, and vibrates the device on
/// impacts while the vibration setting is on. Settings are read from GameManager at every call.
///
/// One per scene, published in `instance` when created and cleared when destroyed. The
/// AudioSource fields are scene data (not owned); a field left unset is bound, when the
/// component is created, to an AudioSource on this object or its children whose clip carries
/// the sound's name.

#include <array>
#include <functional>
#include <string_view>

#include "engine/audio.h"
#include "engine/object.h"
#include "game/state/constants.h"

class SoundManager : public engine::Component {
 public:
  static inline SoundManager* instance = nullptr;
  /// Shakes the device once. Installed by the platform layer; unset means no vibration
  /// hardware (the vibration is still counted).
  static inline std::function<void()> vibrate;

  engine::AudioSource* Music = nullptr;
  engine::AudioSource* UIClick = nullptr;
  engine::AudioSource* GameOver = nullptr;
  engine::AudioSource* Destroyy = nullptr;
  engine::AudioSource* HeartCollect = nullptr;
  engine::AudioSource* CoinCollect = nullptr;
  engine::AudioSource* BallBounce = nullptr;
  engine::AudioSource* BallTap = nullptr;
  engine::AudioSource* Successful = nullptr;

  ~SoundManager() override;

  /// Plays the effect `whichCase` ("UIClick", "BallTap", ...) from its start when the stored
  /// sound state is exactly 1. Names outside the table play nothing.
  void PlaySound(std::string_view whichCase);
  /// Starts the music from its start when the stored music state is not 0, else stops it.
  void MusicOnOff();
  /// One vibration when the stored vibration state is exactly 1.
  void VibrationOnOff();

  /// Times the effect `name` was played (sound on, name in the table) since creation.
  int PlayCount(std::string_view name) const;
  /// Vibrations made since creation.
  int vibrations() const { return vibrations_; }

  void OnCreate() override;
  void OnStart() override;

 private:
  static constexpr int kEffects = 8;
  static constexpr std::array<std::string_view, kEffects> kEffectNames = {
      Constants::Utility::HEART_COLLECT, Constants::Utility::COIN_COLLECT,
      Constants::Utility::UICLICK,       Constants::Utility::BALL_BOUNCE,
      Constants::Utility::GAMEOVER,      Constants::Utility::DESTROYY,
      Constants::Utility::BALL_TAP,      Constants::Utility::SUCCESSFUL};
  engine::AudioSource** EffectSource(int i);
  static int EffectIndex(std::string_view name);
  void BindSourcesByClipName();

  std::array<int, kEffects> playCounts_{};
  int vibrations_ = 0;
};
