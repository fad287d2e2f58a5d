// The scratch card: the prize paid when the card is shown, the marks left while the pointer is
// held, the reveal after a release or after more than 300 marks, and closing before the reveal.

#include <gtest/gtest.h>

#include <set>

#include "game/state/reward_routing.h"
#include "meta_fixture.h"

namespace meta_test {
namespace {

class CardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game.BeginAndLoad();
    card = game.refs.card;
    ASSERT_NE(card, nullptr);
  }
  void OpenCard() {
    GameManager::ResetKey("GiftCardStatus");
    game.screens->ButtonClick("GiftButton");
    ASSERT_TRUE(game.Press("ScratchCardButton"));
    ASSERT_EQ(game.ActivePopup(), 12);
  }
  engine::GameObject& Card() const { return card->gameObject(); }
  int Marks() const { return static_cast<int>(Card().children().size()); }
  bool Revealed() const { return game.screens->RandomScratchCardRewardObj[3]->activeSelf(); }
  engine::Vec2 CardPoint(float dx = 0, float dy = 0) {
    const engine::Vec2 c = game.Centre(Card());
    return {c.x + dx, c.y + dy};
  }

  MetaScene game;
  ScratchCard* card = nullptr;
};

TEST_F(CardTest, ARubThenAReleaseRevealsOneSecondLater) {
  OpenCard();
  EXPECT_EQ(Card().transform().localScale().x, 1.0f);
  game.PointerDown(CardPoint(-100, 0));
  game.PointerHeld(CardPoint(-40, 20));
  game.PointerUp(CardPoint(30, 40));
  EXPECT_EQ(card->count, 3);
  EXPECT_EQ(Marks(), 3);
  // Each mark lies under the pointer of its frame, in the card's own pixels.
  EXPECT_EQ(Card().children()[0]->transform().localPosition().x, -100.0f);
  EXPECT_EQ(Card().children()[2]->transform().localPosition().y, 40.0f);
  EXPECT_TRUE(card->revealStarted());

  game.Seconds(0.9);
  EXPECT_FALSE(Revealed());
  game.Seconds(0.2);
  EXPECT_TRUE(Revealed());
  EXPECT_EQ(Card().transform().localScale().x, 0.0f);
  EXPECT_EQ(Marks(), 0);
  EXPECT_FALSE(card->isMouseDown);
  EXPECT_EQ(GameManager::GetGiftCardStatus(), NowStamp());
  const auto gift = game.notes.On("2");
  ASSERT_EQ(gift.size(), 1u);
  EXPECT_EQ(gift[0].notification.title, "GiftCards");
  EXPECT_EQ(gift[0].notification.fireTime, kStart + 24h);
}

TEST_F(CardTest, HoldingMarksEveryFrameAndThe301stMarkIsTheLast) {
  OpenCard();
  game.PointerDown(CardPoint());
  for (int i = 0; i < 400; ++i) game.PointerHeld(CardPoint(static_cast<float>(i % 200 - 100), 0));
  EXPECT_EQ(card->count, ScratchCard::kMarkLimit + 1);
  // The reveal started on the frame that found 301 marks; one second on, the card is gone.
  EXPECT_TRUE(Revealed());
  EXPECT_EQ(Marks(), 0);
}

TEST_F(CardTest, TheRevealWaitsOneSecondAfterTheMarkLimit) {
  OpenCard();
  game.PointerDown(CardPoint());
  for (int i = 0; i < ScratchCard::kMarkLimit; ++i) game.PointerHeld(CardPoint());
  ASSERT_EQ(card->count, ScratchCard::kMarkLimit + 1);
  EXPECT_FALSE(card->revealStarted());
  game.PointerHeld(CardPoint());  // finds more than 300 marks: starts the reveal, makes none
  EXPECT_TRUE(card->revealStarted());
  EXPECT_EQ(Marks(), ScratchCard::kMarkLimit + 1);
  for (int i = 0; i < 55; ++i) game.PointerHeld(CardPoint());
  EXPECT_FALSE(Revealed());
  for (int i = 0; i < 10; ++i) game.PointerHeld(CardPoint());
  EXPECT_TRUE(Revealed());
}

// The prize is paid when the card is shown, and the day's gift is used up with it: leaving the
// card before its reveal (or before touching it at all) keeps the prize, and the gift screen
// offers neither gift again that day, so open -> back -> open can never pay twice.
TEST_F(CardTest, ACardShownOncePaysOncePerDayEvenIfLeftBeforeItsReveal) {
  const int coins = GameManager::GetCoins(), lives = GameManager::GetLives();
  OpenCard();
  const Prize prize = card->prize();
  EXPECT_EQ(GameManager::GetGiftCardStatus(), NowStamp()) << "stamped as the prize is paid";
  game.PointerDown(CardPoint());
  game.PointerUp(CardPoint());
  game.Seconds(0.5);
  ASSERT_TRUE(game.Press("GiftButton"));  // the card screen's way back, before the reveal
  ASSERT_EQ(game.ActivePopup(), 10);
  game.Seconds(2.0);
  EXPECT_EQ(GameManager::GetGiftCardStatus(), NowStamp());
  ASSERT_EQ(game.notes.On("2").size(), 1u) << "the next gift's reminder, once";
  EXPECT_EQ(game.notes.On("2")[0].notification.fireTime, kStart + 24h);
  switch (prize.kind) {
    case PrizeKind::Coins:
      EXPECT_EQ(GameManager::GetCoins(), coins + prize.amount);
      break;
    case PrizeKind::Lives:
      EXPECT_EQ(GameManager::GetLives(), lives + 1);
      break;
    case PrizeKind::Ball:
      EXPECT_EQ(GameManager::GetBallIndex(prize.amount), 0);
      break;
    case PrizeKind::None:
      ADD_FAILURE();
  }
  for (engine::GameObject* g : game.screens->RandomScratchCardRewardObj)
    EXPECT_FALSE(g->activeSelf());
  // Neither gift is offered again today; tomorrow both are.
  EXPECT_FALSE(game.Press("ScratchCardButton"));
  EXPECT_FALSE(game.Press("SpinTheWheelButton"));
  EXPECT_EQ(game.ActivePopup(), 10);
  game.clock.Set(kStart + 24h);
  game.screens->ButtonClick("GiftButton");
  EXPECT_TRUE(game.Press("ScratchCardButton"));
}

TEST_F(CardTest, TheAmountShownIsTheAmountPaid) {
  std::set<PrizeKind> kinds;
  for (int showing = 0; showing < 40 && kinds.size() < 3; ++showing) {
    const int coins = GameManager::GetCoins(), lives = GameManager::GetLives();
    OpenCard();
    const Prize prize = card->prize();
    kinds.insert(prize.kind);
    auto& rewards = game.screens->RandomScratchCardRewardObj;
    for (int e = 0; e < 4; ++e)
      EXPECT_EQ(rewards[e]->activeSelf(), e == static_cast<int>(prize.kind)) << "entry " << e;
    switch (prize.kind) {
      case PrizeKind::Coins: {
        EXPECT_GE(prize.amount, 100);
        EXPECT_LE(prize.amount, 150);
        EXPECT_EQ(GameManager::GetCoins(), coins + prize.amount);
        auto* text = rewards[0]->children().front()->GetComponent<engine::UIText>();
        EXPECT_EQ(text->text(), std::to_string(prize.amount));
        break;
      }
      case PrizeKind::Lives:
        EXPECT_EQ(GameManager::GetLives(), lives + 1);
        break;
      case PrizeKind::Ball:
        EXPECT_EQ(GameManager::GetBallIndex(prize.amount), 0);
        EXPECT_EQ(rewards[2]->GetComponent<engine::UIImage>()->sprite,
                  game.ballSprites[prize.amount]);
        GameManager::SetBallIndex(prize.amount, -1);
        break;
      case PrizeKind::None:
        ADD_FAILURE();
    }
  }
  EXPECT_EQ(kinds.size(), 3u);
}

TEST_F(CardTest, WithNoBallLeftTheCardAndTheRandomGiftShowTheCoinsTheyPay) {
  for (int b = 1; b < static_cast<int>(game.balls.size()); ++b) GameManager::SetBallIndex(b, 0);
  // Both draw from the card's table; a ball drawn with none left is paid, and shown, as coins.
  int coinPrizes = 0;
  for (int draw = 0; draw < 30; ++draw) {
    const bool viaCard = draw % 2 == 0;
    SCOPED_TRACE(std::string(viaCard ? "card" : "random gift") + " draw " + std::to_string(draw));
    const int coins = GameManager::GetCoins(), lives = GameManager::GetLives();
    std::string shownAmount;
    game.CloseCongratulation();
    if (viaCard) {
      OpenCard();
      ASSERT_FALSE(HasFailure());
      ASSERT_NE(card->prize().kind, PrizeKind::Ball);
      if (card->prize().kind == PrizeKind::Coins) {
        ASSERT_TRUE(game.screens->RandomScratchCardRewardObj[0]->activeSelf());
        shownAmount = MetaScene::FirstChildText(*game.screens->RandomScratchCardRewardObj[0]);
      }
      EXPECT_FALSE(game.screens->RandomScratchCardRewardObj[2]->activeSelf());
    } else {
      GameManager::RewardPurpose = 3;
      RouteReward();
      ASSERT_NE(game.ShownPrize(), 2);
      if (game.ShownPrize() == 0) {
        const std::string caption = game.Caption();
        shownAmount = caption.substr(11, caption.size() - 11 - 6);  // "YOU'VE GOT n COINS"
      }
    }
    if (GameManager::GetLives() != lives) {
      EXPECT_EQ(GameManager::GetLives(), lives + 1);
      EXPECT_EQ(GameManager::GetCoins(), coins);
      continue;
    }
    ++coinPrizes;
    const int paid = GameManager::GetCoins() - coins;
    EXPECT_GE(paid, 100);
    EXPECT_LE(paid, 150);
    EXPECT_EQ(shownAmount, std::to_string(paid));
  }
  EXPECT_GT(coinPrizes, 0);
  // Among them ball draws that had nothing to give (the fallback says so in the log).
  EXPECT_NE(engine::Log::Captured().find("No locked ball to give"), std::string::npos);
  // Nothing was given for a day, ball 0 least of all.
  EXPECT_EQ(GameManager::GetBallIndex(0), 1);
  for (int b = 0; b < static_cast<int>(game.balls.size()); ++b)
    EXPECT_FALSE(GameManager::GetUnlockedBallTimer(b).has_value()) << "ball " << b;
  EXPECT_TRUE(game.notes.On("3").empty());
}

TEST_F(CardTest, ACardClosedMidScratchLetsTheNextOneMarkWithoutANewPress) {
  OpenCard();
  game.PointerDown(CardPoint());
  game.PointerHeld(CardPoint(20, 0));
  ASSERT_EQ(Marks(), 2);
  ASSERT_TRUE(game.Press("GiftButton"));  // released over the way back, not over the card
  EXPECT_FALSE(card->revealStarted());
  OpenCard();
  EXPECT_EQ(card->count, 0);
  EXPECT_EQ(Marks(), 0);  // the closed card's marks went with it
  engine::InputState hover;
  hover.pointer = CardPoint(-50, 0);
  game.Frame(hover);
  EXPECT_EQ(card->count, 1);
  EXPECT_EQ(Marks(), 1);
}

TEST_F(CardTest, AMarkOutsideTheCardIsNotMade) {
  OpenCard();
  game.PointerDown(CardPoint(0, 600));
  game.PointerUp(CardPoint(0, 600));
  EXPECT_EQ(card->count, 0);
  EXPECT_FALSE(card->revealStarted());
}

}  // namespace
}  // namespace meta_test
