#pragma once
/// The scratch card's coating, drawn as a grid of tiles of its picture so that rubbing takes it
/// off: each mark the card makes clears the tiles under it, and the prize beneath shows through
/// the hole, ragged rim and all (the mark's own picture). It sits between the prize and the
/// card (the ScratchCard's object, whose image only catches the rubbing and whose children are
/// the marks), at the card's place and size, and follows the card: whole again when the card is
/// shown afresh (no marks yet), gone while the card is hidden or scaled to nothing (the
/// reveal). It only draws; when the card pays and what a mark is are ScratchCard's.
///
/// Belongs to the scene; `card` and `tiles` are set up by the screens builder and must outlive
/// it. Main thread only; a frame allocates nothing.

#include <vector>

#include "engine/object.h"

namespace content {

class ScratchCoating : public engine::Component {
 public:
  engine::GameObject* card = nullptr;
  /// The tiles, row by row from the top-left, under `tileRoot` (a child of this object).
  engine::GameObject* tileRoot = nullptr;
  std::vector<engine::GameObject*> tiles;
  int columns = 0, rows = 0;
  float tileSize = 16.0f;     ///< reference pixels, in the card's own frame
  float clearRadius = 38.0f;  ///< tiles whose centre is this close to a mark's go

  /// Tiles rubbed off the card now shown.
  int cleared() const { return cleared_; }

  void OnEnable() override;
  void OnFrame() override;

 private:
  void Restore();
  void ClearAround(float x, float y);
  size_t marksSeen_ = 0;
  int cleared_ = 0;
};

}  // namespace content
