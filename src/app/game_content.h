#pragma once
/// What the runtime builds and plays: the scene, its bot and its state read-outs. One
/// implementation per kind of content (the game; small fixtures in tests).

#include <memory>
#include <string>
#include <string_view>

#include "app/bot.h"
#include "app/options.h"
#include "engine/scene.h"

namespace app {

class GameContent {
 public:
  virtual ~GameContent() = default;
  /// Fills the (empty, not yet begun) scene. False with a message naming the file and field
  /// on bad content.
  virtual bool Build(engine::Scene& scene, const Options& options, std::string* error) = 0;
  /// The folder of the files the painted pictures are made from (after Build), keying their
  /// disk cache; empty: the pictures are not cached.
  virtual std::string ArtSourceDir() const { return {}; }
  /// A bot that plays this content; nullptr when there is none.
  virtual std::unique_ptr<Bot> MakeBot(engine::Scene& scene) = 0;
  /// Called after every frame (after the scene's frame, before rendering).
  virtual void AfterFrame(engine::Scene& /*scene*/) {}
  /// Hands a command key to the content's screen dispatcher (`shop`: the shop's), as a button
  /// bound to it would. False with a reason when the content has no such dispatcher.
  virtual bool SendCommand(std::string_view /*key*/, bool /*shop*/, std::string* why) {
    *why = "this content has no command dispatcher";
    return false;
  }
  /// Adds to the state hash used by determinism checks.
  virtual void HashState(engine::Scene& /*scene*/, uint64_t& /*hash*/) {}
};

/// The content the hoopfall program plays.
std::unique_ptr<GameContent> MakeDefaultContent();

}  // namespace app
