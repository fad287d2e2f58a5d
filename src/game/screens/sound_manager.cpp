/*
 * Plays named effects, music and vibration, each gated by its stored setting. Creation publishes
 * the component and fills unset source fields by clip name. Start then applies the music setting,
 * which needs the binding done first. Effects share one index across the name table, the source
 * switch and the play counters.
 */
#include "game/screens/sound_manager.h"

#include "game/state/game_manager.h"

SoundManager::~SoundManager() {
  // A newer manager may already be published; only the one still in the slot clears it.
  if (instance == this) instance = nullptr;
}

void SoundManager::OnCreate() {
  instance = this;
  BindSourcesByClipName();
}

void SoundManager::OnStart() {
  MusicOnOff();
}

// Case order must match kEffectNames: index 2 is UICLICK there and UIClick here.
engine::AudioSource** SoundManager::EffectSource(int i) {
  switch (i) {
    case 0:
      return &HeartCollect;
    case 1:
      return &CoinCollect;
    case 2:
      return &UIClick;
    case 3:
      return &BallBounce;
    case 4:
      return &GameOver;
    case 5:
      return &Destroyy;
    case 6:
      return &BallTap;
    case 7:
      return &Successful;
    default:
      return nullptr;
  }
}

int SoundManager::EffectIndex(std::string_view name) {
  for (int i = 0; i < kEffects; ++i)
    if (kEffectNames[i] == name) return i;
  return -1;
}

void SoundManager::BindSourcesByClipName() {
  // Takes itself as `self` to recurse. A field already set is kept, so the first match, parents
  // before children, wins.
  auto bind = [this](engine::GameObject& obj, auto& self) -> void {
    for (auto& c : obj.components()) {
      auto* src = dynamic_cast<engine::AudioSource*>(c.get());
      if (!src) continue;
      const engine::AudioClip* clip = engine::AudioClips::Get(src->clip());
      if (!clip) continue;
      if (clip->name == Constants::Utility::MUSIC) {
        if (!Music) Music = src;
        continue;
      }
      int i = EffectIndex(clip->name);
      if (i >= 0 && !*EffectSource(i)) *EffectSource(i) = src;
    }
    for (auto& child : obj.children()) self(*child, self);
  };
  bind(gameObject(), bind);
}

void SoundManager::PlaySound(std::string_view whichCase) {
  if (GameManager::GetSoundState() != 1) return;
  int i = EffectIndex(whichCase);
  if (i < 0) return;
  // Counted before the source is looked up, so an effect without a source still counts.
  ++playCounts_[i];
  if (engine::AudioSource* src = *EffectSource(i)) src->Play();
}

void SoundManager::MusicOnOff() {
  if (!Music) return;
  if (GameManager::GetMusicState() != 0)
    Music->Play();
  else
    Music->Stop();
}

void SoundManager::VibrationOnOff() {
  if (GameManager::GetVibrationState() != 1) return;
  ++vibrations_;
  if (vibrate) vibrate();
}

int SoundManager::PlayCount(std::string_view name) const {
  int i = EffectIndex(name);
  return i < 0 ? 0 : playCounts_[i];
}
