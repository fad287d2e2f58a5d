// The scratch card's coating comes off where it is rubbed: each mark clears the coating under
// it, so the prize picture beneath shows through there and only there; the next card starts
// whole, and the reveal takes the rest away.

#include "game/scene/scratch_coating.h"

#include <gtest/gtest.h>

#include "meta_fixture.h"

namespace meta_test {
namespace {

class CoatingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game.BeginAndLoad();
    card = game.refs.card;
    ASSERT_NE(card, nullptr);
    engine::GameObject* holder = card->gameObject().parent()->Find("Coating");
    ASSERT_NE(holder, nullptr);
    coating = holder->GetComponent<content::ScratchCoating>();
    ASSERT_NE(coating, nullptr);
  }
  void OpenCard() {
    GameManager::ResetKey("GiftCardStatus");
    game.screens->ButtonClick("GiftButton");
    ASSERT_TRUE(game.Press("ScratchCardButton"));
    ASSERT_EQ(game.ActivePopup(), 12);
    game.Frame();
  }
  engine::Vec2 CardPoint(float dx, float dy) {
    const engine::Vec2 c = game.Centre(card->gameObject());
    return {c.x + dx, c.y + dy};
  }
  /// Whether a coating tile that is drawn covers this reference point.
  bool CoatedAt(engine::Vec2 p) const {
    for (engine::GameObject* t : coating->tiles)
      if (t->activeInHierarchy())
        if (auto n = engine::LayoutOf(*t); n && n->Contains(p)) return true;
    return false;
  }
  /// The prize picture on show, if it lies under this point.
  bool PrizeAt(engine::Vec2 p) const {
    for (int i = 0; i < 3; ++i) {
      engine::GameObject* g = game.screens->RandomScratchCardRewardObj[i];
      if (g->activeInHierarchy())
        if (auto n = engine::LayoutOf(*g); n && n->Contains(p)) return true;
    }
    return false;
  }

  MetaScene game;
  ScratchCard* card = nullptr;
  content::ScratchCoating* coating = nullptr;
};

TEST_F(CoatingTest, EachMarkRubsTheCoatingOffOverThePrize) {
  OpenCard();
  const engine::Vec2 rubbed = CardPoint(-20, -30), untouched = CardPoint(-20, 120);
  EXPECT_TRUE(CoatedAt(rubbed));
  EXPECT_TRUE(CoatedAt(untouched));
  EXPECT_TRUE(PrizeAt(rubbed)) << "the prize lies under the coating there";
  EXPECT_EQ(coating->cleared(), 0);

  game.PointerDown(rubbed);
  game.Frame();
  EXPECT_FALSE(CoatedAt(rubbed)) << "the prize shows through the mark";
  EXPECT_TRUE(PrizeAt(rubbed));
  EXPECT_TRUE(CoatedAt(untouched));
  // A patch about the mark's size, not a pinhole and not the card.
  EXPECT_FALSE(CoatedAt(CardPoint(-20 + 25, -30)));
  EXPECT_TRUE(CoatedAt(CardPoint(-20 + 60, -30)));
  const int onePatch = coating->cleared();
  EXPECT_GT(onePatch, 10);
  EXPECT_LT(onePatch, int(coating->tiles.size()) / 20);

  game.PointerHeld(CardPoint(-20, 40));
  game.Frame();
  EXPECT_FALSE(CoatedAt(CardPoint(-20, 40)));
  EXPECT_GT(coating->cleared(), onePatch);
  EXPECT_TRUE(CoatedAt(untouched));
}

TEST_F(CoatingTest, TheRevealTakesTheCoatingAwayAndTheNextCardStartsWhole) {
  OpenCard();
  game.PointerDown(CardPoint(0, 0));
  game.PointerUp(CardPoint(0, 0));
  game.Frame();
  EXPECT_FALSE(CoatedAt(CardPoint(0, 0)));
  EXPECT_TRUE(CoatedAt(CardPoint(150, 150)));
  game.Seconds(1.2);
  ASSERT_EQ(card->gameObject().transform().localScale().x, 0.0f) << "revealed";
  EXPECT_FALSE(CoatedAt(CardPoint(150, 150)));

  // Closed mid-rub, the next card still comes whole, with no patch from the last one.
  OpenCard();
  EXPECT_TRUE(CoatedAt(CardPoint(0, 0)));
  EXPECT_EQ(coating->cleared(), 0);
  game.PointerDown(CardPoint(100, 0));
  game.Frame();
  ASSERT_FALSE(CoatedAt(CardPoint(100, 0)));
  game.screens->ButtonClick("GiftButton");
  game.Frame();
  OpenCard();
  EXPECT_TRUE(CoatedAt(CardPoint(100, 0)));
}

}  // namespace
}  // namespace meta_test
