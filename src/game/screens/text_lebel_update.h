#pragma once
/// A live label or fill bar. What it shows is chosen by the name of its object ("ScoreText",
/// "CoinsText", "LevelText", "LoadingFill", "LockingTimerGift", ...); every frame it rewrites
/// its text (or the fill of its image) from GameManager's shared state. Nothing pushes values
/// to it and it caches none, so a label is always a function of the state of this frame.
///
/// Put one on every object whose UIText (or, for "LoadingFill", UIImage) must follow the game;
/// an object whose name is not one of the label names keeps its scene text. The component
/// owns nothing; the text and image it writes are components of its own object, looked up
/// when the scene starts, so they must be added before the scene begins (or before this
/// component is first enabled). Main thread only.

#include <string_view>

#include "engine/object.h"
#include "engine/ui.h"

class TextLebelUpdate : public engine::Component {
 public:
  /// The text of this object, found when the scene starts; target of every text label.
  engine::UIText* AnyObjectText = nullptr;
  /// The image of this object, looked up only when it has no text; target of the fill bar.
  engine::UIImage* AnyObjectImage = nullptr;
  /// Smoothed frame time of the frame-rate label, seconds; starts at 0.
  float deltaTime = 0.0f;

  void OnStart() override;
  void OnFrame() override;

  /// The countdown of a 24-hour wait that began `elapsedSeconds` ago, "HH : MM : SS" (each
  /// part at least two digits; the hours are all the hours left, past 23 when the stamp lies
  /// ahead of the clock; a full day left reads 23 : 59 : 59), written into `out` (room for 32
  /// chars). Returns its length, or -1 (nothing written) when no time is left.
  static int FormatCountdown(double elapsedSeconds, char* out);

 private:
  // Which label the object's name makes this, read when the scene starts (names are given
  // when the screens are built and never change), so a frame does not compare strings.
  enum class Kind {
    None,
    Score,
    Coins,
    AdLeftCount,
    FrameRate,
    CoinsInShop,
    LoadingFill,
    HighScore,
    BallPrice,
    Level,
    HeartsLeft,
    GiftCountdown,
    DailyBonusCountdown
  };
  static Kind KindOf(std::string_view name);
  Kind kind = Kind::None;

  void WriteNumber(long long value);
  void WriteGiftCountdown();
  void WriteDailyBonusCountdown();
};
