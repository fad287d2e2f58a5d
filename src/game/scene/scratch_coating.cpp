/*
 * Wears the coating away by switching off grid tiles near the card's child marks. OnFrame compares
 * the number of marks with the number already handled, so an unchanged card costs no tile search,
 * and a list that shrinks or empties brings the tiles back before new marks are applied. Enabling
 * resets that count, so marks already on the card are replayed at once.
 */
#include "game/scene/scratch_coating.h"

#include <algorithm>
#include <cmath>

namespace content {

void ScratchCoating::OnEnable() {
  marksSeen_ = 0;
  Restore();
  OnFrame();
}

void ScratchCoating::Restore() {
  if (cleared_ == 0) return;
  for (engine::GameObject* t : tiles)
    if (t) t->SetActive(true);
  cleared_ = 0;
}

void ScratchCoating::ClearAround(float x, float y) {
  // Positions are in the card's frame: origin at its centre, y down, as the tiles'.
  const float left = -columns * tileSize * 0.5f, top = -rows * tileSize * 0.5f;
  // With 10 columns of 16 and radius 38, a mark at x 0 gives columns 2 to 7; the clamps keep marks
  // near the rim inside the grid.
  const int c0 = std::max(0, int(std::floor((x - clearRadius - left) / tileSize)));
  const int c1 = std::min(columns - 1, int(std::floor((x + clearRadius - left) / tileSize)));
  const int r0 = std::max(0, int(std::floor((y - clearRadius - top) / tileSize)));
  const int r1 = std::min(rows - 1, int(std::floor((y + clearRadius - top) / tileSize)));
  const float r2 = clearRadius * clearRadius;
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c) {
      engine::GameObject* t = tiles[size_t(r * columns + c)];
      // Skipping tiles already off keeps cleared_ from counting one twice where marks overlap.
      if (!t || !t->activeSelf()) continue;
      const float dx = left + (c + 0.5f) * tileSize - x, dy = top + (r + 0.5f) * tileSize - y;
      if (dx * dx + dy * dy > r2) continue;
      t->SetActive(false);
      ++cleared_;
    }
}

void ScratchCoating::OnFrame() {
  if (!card || !tileRoot || tiles.size() < size_t(columns) * size_t(rows)) return;
  const bool shown = card->activeInHierarchy() && card->transform().localScale().x > 0;
  if (tileRoot->activeSelf() != shown) tileRoot->SetActive(shown);
  const auto& marks = card->children();
  if (marks.size() < marksSeen_ || marks.empty()) {
    // The marks went (a reveal, a new showing): the next card starts whole.
    marksSeen_ = 0;
    Restore();
  }
  for (size_t i = marksSeen_; i < marks.size(); ++i) {
    const engine::Vec3 at = marks[i]->transform().localPosition();
    ClearAround(at.x, at.y);
  }
  marksSeen_ = marks.size();
}

}  // namespace content
