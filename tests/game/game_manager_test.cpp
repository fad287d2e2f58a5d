/*
 * Exercises GameManager's static accessors and reward tables against an in-memory preference
 * store, a hand-driven clock, a seeded random source and a captured log, so a run is repeatable
 * and touches no real save. Because GameManager is static, the fixture installs these substitutes
 * before a test body and withdraws them afterwards. Most tests plant or write a value through one
 * side (a setter or the raw store) and check it through the other, which pins down key names,
 * value types and defaults. Payout tests go through Observe, which compares the saved state before
 * and after a payment, and ExpectPrizeMatches, which holds that difference against the returned
 * Prize. Tables reuse one store for several rows, so they empty it at the start of a row.
 */
#include "game/state/game_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "engine/clock.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "game/state/time_stamp.h"

namespace {

using namespace std::chrono_literals;
using engine::Log;
using engine::LogLevel;
using Value = std::variant<int, std::string>;
using Snap = std::map<std::string, Value, std::less<>>;

// The same instant as kStartText below, so the two must be edited together. The manual clock
// starts here and moves only when a test advances it, which is why stamps made during a test can
// be compared with a constant.
constexpr auto kStart = engine::UtcTime{std::chrono::sys_days{2026y / 12 / 22} + 20h + 2min + 53s};
constexpr const char* kStartText = "2026-12-22T20:02:53Z";
/// Rewarded ads per ball, as the shop would list them; 11 balls so that ball 10 exists.
const std::vector<int> kBallAdsList = {0, 3, 5, 8, 10, 12, 15, 20, 25, 30, 40};

// A recorded call of the notification callback. The callback receives string views, so the
// recorder copies them into owned strings that stay valid after the call; the defaulted comparison
// lets tests match whole reminders at once.
struct Reminder {
  std::string title, text;
  double hours;
  std::string channel;
  bool operator==(const Reminder&) const = default;
};

// Gives a test its own empty store, clock and reminder list. GameManager reaches them through
// globals, so SetUp and TearDown must mirror each other.
class GameManagerTest : public ::testing::Test {
 protected:
  // The store and clock go in before any GameManager call, so that nothing in the test works on
  // whatever was installed earlier.
  void SetUp() override {
    engine::Prefs::Install(&store);
    engine::Clock::Install(&clock);
    engine::Random::Seed(7);
    Log::ClearCaptured();
    GameManager::ResetSession();
    // Must follow ResetSession, which puts the count back to 0. With 11 entries in the list the
    // valid ball numbers are 0 to 10.
    GameManager::totalBallCount = static_cast<int>(kBallAdsList.size());
    // The at() call throws for a ball outside the list, so a default asked for by mistake fails
    // the test instead of reading past the vector.
    GameManager::adCountDefault = [](int ballNo) { return kBallAdsList.at(ballNo); };
    // Records reminders in the fixture instead of raising them. The lambda holds this, so it must
    // not outlive the fixture.
    GameManager::scheduleNotification = [this](std::string_view title, std::string_view text,
                                               double hours, std::string_view channel) {
      reminders.push_back({std::string(title), std::string(text), hours, std::string(channel)});
    };
  }
  // GameManager's fields and the installed pointers outlive the fixture, while the lambda, clock
  // and store they refer to do not. Leaving them in place would give the next user dangling
  // pointers.
  void TearDown() override {
    GameManager::adCountDefault = nullptr;
    GameManager::scheduleNotification = nullptr;
    GameManager::ResetSession();
    engine::Clock::Install(nullptr);
    engine::Prefs::Install(nullptr);
  }

  /// Owns every ball except those listed (ball 0 stays in use unless listed).
  void LockOnly(std::set<int> locked) {
    // The loop runs up to totalBallCount, so call this while the count is still set; with 0 it
    // writes nothing here. Stored 0 means owned and -1 locked: LockOnly({2, 5, 9}) writes -1 for
    // those three and 0 for the other balls from 1 to 10.
    for (int ball = 1; ball < GameManager::totalBallCount; ++ball) {
      GameManager::SetBallIndex(ball, locked.contains(ball) ? -1 : 0);
    }
    // Ball 0 defaults to in use, so locking it takes an explicit write. When it is not listed its
    // key stays absent.
    if (locked.contains(0)) GameManager::SetBallIndex(0, -1);
  }

  engine::MemoryPrefStore store;
  engine::ManualClock clock{kStart};
  std::vector<Reminder> reminders;
};

// The hours and the text belong together: a reminder after 23.5 hours that announces half an hour
// left implies a gift of 24 hours.
const Reminder kBallReminder{"BallTimer", "You've Half an hour left for gifted ball to be Locked.",
                             23.5, "3"};

// Runs on the untouched store from SetUp. The last check depends on nothing having been written by
// any of the reads before it.
TEST_F(GameManagerTest, FreshInstallReadsEveryDefaultAndWritesNothing) {
  struct Row {
    std::string what;
    std::function<int()> read;
    int expected;
  };
  std::vector<Row> rows = {
      {"GetCoins", GameManager::GetCoins, 100},
      {"GetLives", GameManager::GetLives, 0},
      {"GetHighScore", GameManager::GetHighScore, 0},
      {"GetScore", GameManager::GetScore, 0},
      {"GetBgNumber", GameManager::GetBgNumber, 0},
      {"GetSoundState", GameManager::GetSoundState, 1},
      {"GetMusicState", GameManager::GetMusicState, 1},
      {"GetVibrationState", GameManager::GetVibrationState, 1},
      {"GetDailyBonusBarButtonState", GameManager::GetDailyBonusBarButtonState, 0},
      {"GetDailyRewardDayIndex", GameManager::GetDailyRewardDayIndex, 0},
      {"GetFisrtHeart", GameManager::GetFisrtHeart, 1},
      {"GetBallIndex(0)", [] { return GameManager::GetBallIndex(0); }, 1},
  };
  // Balls from 1 upwards default to locked (-1), unlike ball 0 in the table above, which defaults
  // to 1.
  for (int ball = 1; ball < GameManager::totalBallCount; ++ball) {
    rows.push_back({"GetBallIndex(" + std::to_string(ball) + ")",
                    [ball] { return GameManager::GetBallIndex(ball); }, -1});
  }
  for (int ball = 0; ball < GameManager::totalBallCount; ++ball) {
    rows.push_back({"GetInAppAdCount(" + std::to_string(ball) + ")",
                    [ball] { return GameManager::GetInAppAdCount(ball); }, kBallAdsList[ball]});
  }
  for (int slot = 0; slot < 7; ++slot) {
    rows.push_back({"GetDailyRewardIndexStatus(" + std::to_string(slot) + ")",
                    [slot] { return GameManager::GetDailyRewardIndexStatus(slot); }, -1});
  }
  for (const Row& row : rows) EXPECT_EQ(row.read(), row.expected) << row.what;

  // The default for the reward time is a single space, not an empty string and not an empty
  // optional as for the two stamps that follow.
  EXPECT_EQ(GameManager::GetDailyRewardTime(), " ");
  EXPECT_EQ(GameManager::GetGiftCardStatus(), std::nullopt);
  for (int ball = 0; ball < GameManager::totalBallCount; ++ball) {
    EXPECT_EQ(GameManager::GetUnlockedBallTimer(ball), std::nullopt) << ball;
  }
  // The list is compared in order, so it must come back ascending, and ball 0 must be left out.
  EXPECT_EQ(GameManager::GetLockedBallList(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  // Reading a default must never save it: a later change of the shop's list would be masked.
  EXPECT_TRUE(store.Snapshot().empty());
}

// A row empties the store, calls one setter, then checks the raw content and the matching getter.
// Value is a variant, so the integer 5 and the text "5" count as different and a setter that
// changed its storage type would fail.
TEST_F(GameManagerTest, EachSetterWritesExactlyItsOwnKeyWithItsType) {
  struct Row {
    std::string what;
    std::function<void()> write;
    std::string key;
    Value stored;
    std::function<Value()> readBack;
  };
  // SetInAppAdCount takes the count first and the ball second: (7, 12) stores 7 under
  // AdLeftCountText12. Balls 11 and 12 lie beyond the shop's last ball, 10, and their values are
  // still stored and read back, so these accessors do not depend on totalBallCount. An empty
  // optional is turned into "absent" to show up as a mismatch.
  const std::vector<Row> rows = {
      {"SetCoins", [] { GameManager::SetCoins(250); }, "Coins", 250,
       [] { return Value{GameManager::GetCoins()}; }},
      {"SetLives", [] { GameManager::SetLives(3); }, "Lives", 3,
       [] { return Value{GameManager::GetLives()}; }},
      {"SetHighScore", [] { GameManager::SetHighScore(77); }, "HighScore", 77,
       [] { return Value{GameManager::GetHighScore()}; }},
      {"SetScore", [] { GameManager::SetScore(5); }, "Score", 5,
       [] { return Value{GameManager::GetScore()}; }},
      {"SetBgNumber", [] { GameManager::SetBgNumber(2); }, "Background", 2,
       [] { return Value{GameManager::GetBgNumber()}; }},
      {"SetSoundState", [] { GameManager::SetSoundState(0); }, "SoundState", 0,
       [] { return Value{GameManager::GetSoundState()}; }},
      {"SetMusicState", [] { GameManager::SetMusicState(0); }, "MusicState", 0,
       [] { return Value{GameManager::GetMusicState()}; }},
      {"SetVibrationState", [] { GameManager::SetVibrationState(0); }, "VibrationState", 0,
       [] { return Value{GameManager::GetVibrationState()}; }},
      {"SetDailyBonusBarButtonState", [] { GameManager::SetDailyBonusBarButtonState(1); },
       "DailyBonusBarButton", 1, [] { return Value{GameManager::GetDailyBonusBarButtonState()}; }},
      {"SetDailyRewardDayIndex", [] { GameManager::SetDailyRewardDayIndex(4); },
       "DailyRewardsDayIndex", 4, [] { return Value{GameManager::GetDailyRewardDayIndex()}; }},
      {"SetDailyRewardIndexStatus", [] { GameManager::SetDailyRewardIndexStatus(6, 1); },
       "RewardStatus6", 1, [] { return Value{GameManager::GetDailyRewardIndexStatus(6)}; }},
      {"SetFirstHeart", [] { GameManager::SetFirstHeart(); }, "FirstHeart", 0,
       [] { return Value{GameManager::GetFisrtHeart()}; }},
      {"SetBallIndex(1)", [] { GameManager::SetBallIndex(1, 0); }, "BallIndex1", 0,
       [] { return Value{GameManager::GetBallIndex(1)}; }},
      {"SetBallIndex(10)", [] { GameManager::SetBallIndex(10, 1); }, "BallIndex10", 1,
       [] { return Value{GameManager::GetBallIndex(10)}; }},
      {"SetInAppAdCount(12)", [] { GameManager::SetInAppAdCount(7, 12); }, "AdLeftCountText12", 7,
       [] { return Value{GameManager::GetInAppAdCount(12)}; }},
      {"SetDailyRewardTime", [] { GameManager::SetDailyRewardTime(kStart); }, "DailyRewardTime",
       kStartText, [] { return Value{GameManager::GetDailyRewardTime()}; }},
      {"SetGiftCardStatus", [] { GameManager::SetGiftCardStatus(); }, "GiftCardStatus", kStartText,
       [] { return Value{GameManager::GetGiftCardStatus().value_or("absent")}; }},
      {"SetUnlockedBallTimer(11)", [] { GameManager::SetUnlockedBallTimer(11, kStartText); },
       "UnlockedBallTimer11", kStartText,
       [] { return Value{GameManager::GetUnlockedBallTimer(11).value_or("absent")}; }},
  };
  for (const Row& row : rows) {
    store.DeleteAll();
    row.write();
    // Compares the complete store, so an additional key written on the side fails as surely as a
    // wrong one.
    EXPECT_EQ(store.Snapshot(), (Snap{{row.key, row.stored}})) << row.what;
    EXPECT_EQ(row.readBack(), row.stored) << row.what;
  }
}

// The numbers 1 and 10 share their first digit, so a key cut short or matched by prefix would mix
// them up.
TEST_F(GameManagerTest, OneAndTwoDigitBallNumbersNeverShareAKey) {
  GameManager::SetBallIndex(1, 0);
  GameManager::SetBallIndex(10, 1);
  GameManager::SetInAppAdCount(9, 1);
  EXPECT_EQ(store.Snapshot(),
            (Snap{{"BallIndex1", 0}, {"BallIndex10", 1}, {"AdLeftCountText1", 9}}));
  EXPECT_EQ(GameManager::GetBallIndex(1), 0);
  EXPECT_EQ(GameManager::GetBallIndex(10), 1);
  // Ball 1 holds a stored 9, while ball 10 has no stored count and must give the shop's 40. Seeing
  // 9 here would mean the keys collided.
  EXPECT_EQ(GameManager::GetInAppAdCount(10), kBallAdsList[10]);
}

TEST_F(GameManagerTest, BallZeroReadsInUseUntilWrittenThenTheStoredState) {
  EXPECT_EQ(GameManager::GetBallIndex(0), 1);
  // Writes 0, which differs from the default of 1, so the next read proves that the stored state
  // takes precedence.
  GameManager::SetBallIndex(0, 0);
  EXPECT_EQ(GameManager::GetBallIndex(0), 0);
  EXPECT_EQ(store.Snapshot(), (Snap{{"BallIndex0", 0}}));
  // Only ball 0 has the in-use default; its neighbour keeps the locked one.
  EXPECT_EQ(GameManager::GetBallIndex(1), -1);
}

// A value of the wrong type must read like a missing one: the text "250" under Coins yields the
// default 100, without any conversion to a number.
TEST_F(GameManagerTest, IntegerAndTextKeysAreKeptApart) {
  struct Row {
    std::string what;
    std::function<void()> plant;
    std::function<Value()> read;
    Value expected;
  };
  const std::vector<Row> rows = {
      {"text under Coins", [this] { store.SetString("Coins", "250"); },
       [] { return Value{GameManager::GetCoins()}; }, 100},
      {"text under BallIndex0", [this] { store.SetString("BallIndex0", "0"); },
       [] { return Value{GameManager::GetBallIndex(0)}; }, 1},
      {"text under AdLeftCountText2", [this] { store.SetString("AdLeftCountText2", "1"); },
       [] { return Value{GameManager::GetInAppAdCount(2)}; }, kBallAdsList[2]},
      {"integer under DailyRewardTime", [this] { store.SetInt("DailyRewardTime", 5); },
       [] { return Value{GameManager::GetDailyRewardTime()}; }, " "},
      {"nothing under DailyRewardTime", [] {},
       [] { return Value{GameManager::GetDailyRewardTime()}; }, " "},
  };
  for (const Row& row : rows) {
    store.DeleteAll();
    row.plant();
    EXPECT_EQ(row.read(), row.expected) << row.what;
  }
}

TEST_F(GameManagerTest, StoredAdCountWinsAndAMissingShopFallsBackToZeroWithOneWarning) {
  GameManager::SetInAppAdCount(0, 4);  // the last ad was watched: 0 must not read as absent
  EXPECT_EQ(GameManager::GetInAppAdCount(4), 0);

  // With no callback and no stored count there is nothing to look up. Balls 5 and 6 both fall back
  // to 0, yet together they may log only one warning.
  GameManager::adCountDefault = nullptr;
  EXPECT_EQ(GameManager::GetInAppAdCount(5), 0);
  EXPECT_EQ(GameManager::GetInAppAdCount(6), 0);
  EXPECT_EQ(Log::Count(LogLevel::Warning), 1);
  // A stored count needs no callback, so ball 4 reads as before even with the shop missing.
  EXPECT_EQ(GameManager::GetInAppAdCount(4), 0);
}

TEST_F(GameManagerTest, FirstHeartIsOfferedOnlyBeforeTheFirstSet) {
  EXPECT_EQ(GameManager::GetFisrtHeart(), 1);
  // Plants the default explicitly, so the setter has to overwrite an existing 1 and cannot get by
  // with writing only when the key is absent.
  store.SetInt("FirstHeart", 1);
  GameManager::SetFirstHeart();
  EXPECT_EQ(GameManager::GetFisrtHeart(), 0);
  GameManager::SetFirstHeart();
  EXPECT_EQ(GameManager::GetFisrtHeart(), 0);
  EXPECT_EQ(store.Snapshot(), (Snap{{"FirstHeart", 0}}));
}

TEST_F(GameManagerTest, GiftStampSchedulesTheReminderFirstAndNoStampRemovesIt) {
  // Starts as true so that the later EXPECT_FALSE also fails if the callback is never run.
  bool storedWhenScheduled = true;
  // A copy of the fixture's recorder, taken before the field is replaced. Calling through the
  // field from inside the wrapper would recurse without end.
  auto record = GameManager::scheduleNotification;
  GameManager::scheduleNotification = [&](std::string_view title, std::string_view text,
                                          double hours, std::string_view channel) {
    // Looks at the store in the middle of SetUnlockedBallTimer: the key must not exist yet when
    // the reminder is scheduled.
    storedWhenScheduled = store.HasKey("UnlockedBallTimer3");
    record(title, text, hours, channel);
  };

  GameManager::SetUnlockedBallTimer(3, kStartText);
  EXPECT_EQ(reminders, std::vector<Reminder>{kBallReminder});
  EXPECT_FALSE(storedWhenScheduled);
  EXPECT_EQ(GameManager::GetUnlockedBallTimer(3), kStartText);

  // A second gift of the same ball gets a second reminder; none is ever cancelled.
  GameManager::SetUnlockedBallTimer(3, "2026-12-23T08:00:00Z");
  EXPECT_EQ(reminders, (std::vector<Reminder>{kBallReminder, kBallReminder}));
  EXPECT_EQ(GameManager::GetUnlockedBallTimer(3), "2026-12-23T08:00:00Z");

  // An empty stamp removes the key altogether and schedules nothing, so the reminder count stays
  // at 2.
  GameManager::SetUnlockedBallTimer(3, std::nullopt);
  EXPECT_EQ(reminders.size(), 2u);
  EXPECT_EQ(GameManager::GetUnlockedBallTimer(3), std::nullopt);
  EXPECT_TRUE(store.Snapshot().empty());
}

// The notifier is optional: without it the stamp is stored all the same, and an info line records
// that no reminder was scheduled.
TEST_F(GameManagerTest, GiftStampWithoutANotifierIsStillStoredAndSaysSo) {
  GameManager::scheduleNotification = nullptr;
  GameManager::SetUnlockedBallTimer(2, kStartText);
  EXPECT_EQ(GameManager::GetUnlockedBallTimer(2), kStartText);
  EXPECT_NE(Log::Captured().find("[info] No notifier"), std::string::npos) << Log::Captured();
}

// The first read draws a ball and saves it, and later reads return the saved one for as long as
// that ball is locked.
TEST_F(GameManagerTest, DailyRewardBallStaysOnALockedBallAndMovesOnceItIsOwned) {
  const int first = GameManager::GetDailyRewardBall();
  ASSERT_GE(first, 1);
  ASSERT_LT(first, GameManager::totalBallCount);
  for (int read = 0; read < 5; ++read) EXPECT_EQ(GameManager::GetDailyRewardBall(), first);
  // The fallback of -100 is no possible result, so a missing key cannot be mistaken for the -1
  // that stands for no ball.
  EXPECT_EQ(store.GetInt("DailyRewardsBall", -100), first);

  // Owning the offered ball makes the saved offer stale. The next read must draw another locked
  // ball and save it over the old one.
  GameManager::SetBallIndex(first, 0);
  const int second = GameManager::GetDailyRewardBall();
  EXPECT_NE(second, first);
  EXPECT_GE(second, 1);
  EXPECT_EQ(GameManager::GetBallIndex(second), -1);
  EXPECT_EQ(store.GetInt("DailyRewardsBall", -100), second);
}

// Sixty fixed seeds over three locked balls make the outcome repeatable. With even draws the
// chance of missing a given ball would be (2/3)^60, about 3 in 100 billion, so an absent ball
// points to a draw that skips part of the list.
TEST_F(GameManagerTest, DailyRewardBallIsDrawnFromTheWholeLockedList) {
  std::set<int> offered;
  for (uint64_t seed = 1; seed <= 60; ++seed) {
    // Also drops the offer saved in the previous round; otherwise that ball, still locked, would
    // be returned for every later seed.
    store.DeleteAll();
    LockOnly({2, 5, 9});
    engine::Random::Seed(seed);
    offered.insert(GameManager::GetDailyRewardBall());
  }
  EXPECT_EQ(offered, (std::set<int>{2, 5, 9}));
}

TEST_F(GameManagerTest, DailyRewardBallIsNoneWhenNothingCanBeOffered) {
  struct Row {
    std::string what;
    int ballCount;
    std::set<int> locked;
  };
  const std::vector<Row> rows = {
      {"every ball owned", 11, {}},
      {"only the free ball locked", 11, {0}},
      {"shop not started yet", 0, {}},
  };
  for (const Row& row : rows) {
    store.DeleteAll();
    LockOnly(row.locked);
    // Set after LockOnly, which needs the real count to write its balls. For the last row the
    // count becomes 0, and it has to be restored before LockOnly is used again below.
    GameManager::totalBallCount = row.ballCount;
    EXPECT_EQ(GameManager::GetDailyRewardBall(), -1) << row.what;
    // The -1 is only returned, not saved as though it were an offer.
    EXPECT_FALSE(store.HasKey("DailyRewardsBall")) << row.what;
    if (row.ballCount == 0) {
      EXPECT_TRUE(GameManager::GetLockedBallList().empty());
    }
  }
  // A stale offer of a ball that was owned meanwhile is not handed out either.
  GameManager::totalBallCount = 11;
  store.DeleteAll();
  // With a single locked ball the draw can only give 4, so the result does not depend on the seed.
  LockOnly({4});
  ASSERT_EQ(GameManager::GetDailyRewardBall(), 4);
  GameManager::SetBallIndex(4, 0);
  EXPECT_EQ(GameManager::GetDailyRewardBall(), -1);
}

/// What a reward table did to the saved progress, compared with the state before it ran.
struct Effect {
  // Coins and lives are differences, not totals: a wallet going from the default 100 to 200 gives
  // 100.
  int coins = 0;
  int lives = 0;
  int giftedBall = -1;  // the ball that became owned with a stamp of now, -1 for none
  bool operator==(const Effect&) const = default;
};

// Lets GoogleTest print readable values when a comparison fails. It has to stay in the same
// namespace as Effect to be found by argument-dependent lookup.
std::ostream& operator<<(std::ostream& os, const Effect& e) {
  return os << "{coins " << e.coins << ", lives " << e.lives << ", ball " << e.giftedBall << "}";
}

// Reads the wallet, lives and ball states, runs the payment, reads them again and returns the
// difference. With balls 3, 7 and 8 locked, a gift of ball 3 turns its state from -1 to 0 and
// gives {0, 0, 3}. The reminders are passed by reference so that their growth during the payment
// is visible.
Effect Observe(const std::function<void()>& pay, const std::vector<Reminder>& reminders) {
  const int coins = GameManager::GetCoins(), lives = GameManager::GetLives();
  std::vector<int> before;
  for (int ball = 0; ball < GameManager::totalBallCount; ++ball) {
    before.push_back(GameManager::GetBallIndex(ball));
  }
  const size_t remindersBefore = reminders.size();
  pay();
  Effect effect{GameManager::GetCoins() - coins, GameManager::GetLives() - lives, -1};
  for (int ball = 0; ball < GameManager::totalBallCount; ++ball) {
    // An unchanged ball is skipped, so the checks below apply only to gifted balls: formerly
    // locked, now owned but not in use, and stamped with the present time. The stamp check relies
    // on the clock still standing at kStart.
    if (GameManager::GetBallIndex(ball) == before[ball]) continue;
    EXPECT_EQ(effect.giftedBall, -1) << "more than one ball changed";
    EXPECT_EQ(before[ball], -1) << "ball " << ball << " was not locked";
    EXPECT_EQ(GameManager::GetBallIndex(ball), 0) << "ball " << ball;
    EXPECT_EQ(GameManager::GetUnlockedBallTimer(ball), kStartText) << "ball " << ball;
    effect.giftedBall = ball;
  }
  // A gifted ball brings exactly one reminder, and a payment without a ball brings none.
  EXPECT_EQ(reminders.size() - remindersBefore, effect.giftedBall >= 0 ? 1u : 0u);
  return effect;
}

/// The prize the caller is told about must be the one that was paid.
void ExpectPrizeMatches(const Prize& prize, const Effect& effect, const std::string& what) {
  // The meaning of amount depends on the kind: a number of coins, a number of lives, or the ball's
  // number. Whole effects are compared, so a coin prize that also changed the lives or a ball
  // would fail.
  switch (prize.kind) {
    case PrizeKind::Coins:
      EXPECT_EQ(effect, (Effect{prize.amount, 0, -1})) << what;
      break;
    case PrizeKind::Lives:
      EXPECT_EQ(effect, (Effect{0, prize.amount, -1})) << what;
      break;
    case PrizeKind::Ball:
      EXPECT_EQ(effect, (Effect{0, 0, prize.amount})) << what;
      break;
    case PrizeKind::None:
      EXPECT_EQ(effect, Effect{}) << what;
      break;
  }
}

// One row for the wheel or the scratch card. The index counts wheel segments from 1 to 8 but card
// rewards from 0 to 2. Fixed prizes use equal bounds; random ones give a range.
struct PrizeCase {
  std::string what;
  std::set<int> locked;  // balls locked before the draw; every other ball is owned
  int index;
  std::vector<int> rewardBalls;  // wheel only
  PrizeKind kind;
  int lo, hi;  // the prize's amount lies in [lo, hi]
};

TEST_F(GameManagerTest, WheelPaysEachSegment) {
  const std::set<int> some = {3, 7, 8};
  // Segment 4 pays the first entry of rewardBalls and segment 8 the second. If that entry is
  // missing, already owned, ball 0, or beyond the shop (11 when the last ball is 10), the player
  // gets 100 to 150 coins instead. An index outside 1 to 8 pays nothing.
  const std::vector<PrizeCase> cases = {
      {"1: 100 coins", some, 1, {3, 7}, PrizeKind::Coins, 100, 100},
      {"2: one life", some, 2, {3, 7}, PrizeKind::Lives, 1, 1},
      {"3: 200 coins", some, 3, {3, 7}, PrizeKind::Coins, 200, 200},
      {"4: first offered ball", some, 4, {3, 7}, PrizeKind::Ball, 3, 3},
      {"5: 300 coins", some, 5, {3, 7}, PrizeKind::Coins, 300, 300},
      {"6: two lives", some, 6, {3, 7}, PrizeKind::Lives, 2, 2},
      {"7: 400 coins", some, 7, {3, 7}, PrizeKind::Coins, 400, 400},
      {"8: second offered ball", some, 8, {3, 7}, PrizeKind::Ball, 7, 7},
      {"8: both segments may offer one ball", some, 8, {8, 8}, PrizeKind::Ball, 8, 8},
      {"4: offered ball owned meanwhile", {7}, 4, {3, 7}, PrizeKind::Coins, 100, 150},
      {"8: no second ball offered", some, 8, {3}, PrizeKind::Coins, 100, 150},
      {"4: nothing locked", {}, 4, {}, PrizeKind::Coins, 100, 150},
      {"4: never the free ball", {0}, 4, {0, 0}, PrizeKind::Coins, 100, 150},
      {"8: ball beyond the shop", some, 8, {3, 11}, PrizeKind::Coins, 100, 150},
      {"0: not a segment", some, 0, {3, 7}, PrizeKind::None, 0, 0},
      {"9: not a segment", some, 9, {3, 7}, PrizeKind::None, 0, 0},
  };
  for (const PrizeCase& c : cases) {
    store.DeleteAll();
    LockOnly(c.locked);
    // Filled in from inside the lambda, because the payment has to happen between the two readings
    // that Observe takes.
    Prize prize;
    Effect effect =
        Observe([&] { prize = GameManager::GiveIndexedRewardSpinWheel(c.index, c.rewardBalls); },
                reminders);
    EXPECT_EQ(prize.kind, c.kind) << c.what;
    EXPECT_GE(prize.amount, c.lo) << c.what;
    EXPECT_LE(prize.amount, c.hi) << c.what;
    ExpectPrizeMatches(prize, effect, c.what);
  }
}

TEST_F(GameManagerTest, ScratchCardPaysEachReward) {
  // Reward 2 picks among the locked balls itself. The row with 9 and 10 locked therefore accepts
  // either, and Observe separately confirms that the ball paid was a locked one.
  const std::vector<PrizeCase> cases = {
      {"0: coins", {1, 2}, 0, {}, PrizeKind::Coins, 100, 150},
      {"1: one life", {1, 2}, 1, {}, PrizeKind::Lives, 1, 1},
      {"2: the only locked ball", {6}, 2, {}, PrizeKind::Ball, 6, 6},
      {"2: a locked ball", {9, 10}, 2, {}, PrizeKind::Ball, 9, 10},
      {"2: nothing locked pays coins", {}, 2, {}, PrizeKind::Coins, 100, 150},
      {"2: never the free ball", {0}, 2, {}, PrizeKind::Coins, 100, 150},
      {"3: not a reward", {1}, 3, {}, PrizeKind::None, 0, 0},
      {"-1: not a reward", {1}, -1, {}, PrizeKind::None, 0, 0},
  };
  for (const PrizeCase& c : cases) {
    store.DeleteAll();
    LockOnly(c.locked);
    Prize prize;
    Effect effect =
        Observe([&] { prize = GameManager::GiveIndexedRewardScratchCard(c.index); }, reminders);
    EXPECT_EQ(prize.kind, c.kind) << c.what;
    EXPECT_GE(prize.amount, c.lo) << c.what;
    EXPECT_LE(prize.amount, c.hi) << c.what;
    ExpectPrizeMatches(prize, effect, c.what);
  }
}

TEST_F(GameManagerTest, CoinPrizesCoverOneHundredToOneHundredFiftyInclusive) {
  // Both the card's coin reward and the coins paid instead of a ball use the same range.
  LockOnly({});
  // With no ball locked, reward 2 takes its coin fallback, so both values of the loop lead to coin
  // prizes.
  for (int reward : {0, 2}) {
    std::set<int> amounts;
    // The range holds 150 - 100 + 1 = 51 amounts, so 600 draws give nearly 12 hits per amount on
    // average. The fixed seed keeps the result the same from run to run.
    for (int draw = 0; draw < 600; ++draw) {
      const int wallet = GameManager::GetCoins();
      Prize prize = GameManager::GiveIndexedRewardScratchCard(reward);
      ASSERT_EQ(prize.kind, PrizeKind::Coins);
      ASSERT_EQ(GameManager::GetCoins() - wallet, prize.amount);
      amounts.insert(prize.amount);
    }
    // A std::set is sorted, so its first and last elements are the smallest and largest amounts
    // drawn.
    EXPECT_EQ(*amounts.begin(), 100) << reward;
    EXPECT_EQ(*amounts.rbegin(), 150) << reward;
    EXPECT_EQ(amounts.size(), 51u) << reward;
  }
}

TEST_F(GameManagerTest, ResetSessionRestoresEveryFieldsStartValue) {
  // The values assigned here all differ from the start values expected below, so a field that
  // ResetSession forgets is noticed.
  GameManager::index = -3;
  GameManager::Score = 12;
  GameManager::Coins = 4;
  GameManager::HighScore = 9;
  GameManager::BallPrice = 500;
  GameManager::LevelCount = 8;
  GameManager::RewardLimit = 5;
  GameManager::RewardPurpose = 2;
  GameManager::totalBallCount = 11;
  // The shift is done on an int64_t because 1 << 40 does not fit a 32-bit int.
  GameManager::PlayGamesHighScore = int64_t{1} << 40;
  GameManager::LoadingNo = 64.f;
  GameManager::isGameStarted = true;
  GameManager::isRewardForBestScore = true;
  GameManager::LastActiveNotificationChannelName = "2";
  // Goes to the preference store, unlike the Coins field above. After the reset the field must be
  // 0 while the saved 5 remains.
  GameManager::SetCoins(5);

  GameManager::ResetSession();

  EXPECT_EQ(GameManager::index, 0);
  EXPECT_EQ(GameManager::Score, 0);
  EXPECT_EQ(GameManager::Coins, 0);
  EXPECT_EQ(GameManager::HighScore, 0);
  EXPECT_EQ(GameManager::BallPrice, 0);
  // LevelCount and RewardLimit are the numeric fields that do not restart at 0.
  EXPECT_EQ(GameManager::LevelCount, 1);
  EXPECT_EQ(GameManager::RewardLimit, 100);
  EXPECT_EQ(GameManager::RewardPurpose, 0);
  EXPECT_EQ(GameManager::totalBallCount, 0);
  EXPECT_EQ(GameManager::PlayGamesHighScore, 0);
  EXPECT_EQ(GameManager::LoadingNo, 0.f);
  EXPECT_FALSE(GameManager::isGameStarted);
  EXPECT_FALSE(GameManager::isRewardForBestScore);
  EXPECT_EQ(GameManager::LastActiveNotificationChannelName, std::nullopt);
  EXPECT_EQ(GameManager::GetCoins(), 5) << "the saved wallet is not session state";
}

TEST_F(GameManagerTest, StoredNumbersOutsideTheirRangeAreClampedAndLoggedOnce) {
  constexpr int kMax = GameManager::kMaxCount;
  struct Row {
    std::string key;
    int stored;
    std::function<int()> read;
    int expected;
  };
  // A value outside its range is moved to the nearest end, not replaced by the default: Coins at
  // -50 reads 0, not 100, and BallIndex3 at 7 reads 1, not -1. The reward day runs from 0 to 6, so
  // 9 becomes 6.
  const std::vector<Row> rows = {
      {"Coins", -50, GameManager::GetCoins, 0},
      {"Coins", INT_MIN, GameManager::GetCoins, 0},
      {"Coins", INT_MAX, GameManager::GetCoins, kMax},
      {"Lives", -3, GameManager::GetLives, 0},
      {"Lives", INT_MAX, GameManager::GetLives, kMax},
      {"HighScore", -1, GameManager::GetHighScore, 0},
      {"Score", INT_MIN, GameManager::GetScore, 0},
      {"BallIndex3", 7, [] { return GameManager::GetBallIndex(3); }, 1},
      {"BallIndex3", -9, [] { return GameManager::GetBallIndex(3); }, -1},
      {"RewardStatus2", 5, [] { return GameManager::GetDailyRewardIndexStatus(2); }, 1},
      {"RewardStatus2", INT_MIN, [] { return GameManager::GetDailyRewardIndexStatus(2); }, -1},
      {"DailyRewardsDayIndex", 9, GameManager::GetDailyRewardDayIndex, 6},
      {"DailyRewardsDayIndex", -2, GameManager::GetDailyRewardDayIndex, 0},
      {"AdLeftCountText1", -4, [] { return GameManager::GetInAppAdCount(1); }, 0},
      {"Background", -1, GameManager::GetBgNumber, 0},
  };
  for (const Row& row : rows) {
    store.DeleteAll();
    // Clears the log for the next row, so the count of one below belongs to this row's value
    // alone, even where a key appears several times.
    Log::ClearCaptured();
    store.SetInt(row.key, row.stored);
    // Labels poll every frame: one warning, naming the key, for the same bad value.
    EXPECT_EQ(row.read(), row.expected) << row.key << " = " << row.stored;
    EXPECT_EQ(row.read(), row.expected) << row.key << " = " << row.stored;
    EXPECT_EQ(Log::Count(LogLevel::Warning), 1) << row.key << " = " << row.stored;
    EXPECT_NE(Log::Captured().find(row.key), std::string::npos) << Log::Captured();
  }
  // In range, edges included, values are used as stored and nothing is logged.
  Log::ClearCaptured();
  store.DeleteAll();
  // These sit exactly on the upper ends of their ranges, where an off-by-one in the check would
  // log a warning.
  store.SetInt("Coins", kMax);
  store.SetInt("BallIndex3", 1);
  store.SetInt("DailyRewardsDayIndex", 6);
  EXPECT_EQ(GameManager::GetCoins(), kMax);
  EXPECT_EQ(GameManager::GetBallIndex(3), 1);
  EXPECT_EQ(GameManager::GetDailyRewardDayIndex(), 6);
  EXPECT_EQ(Log::Count(LogLevel::Warning), 0) << Log::Captured();
}

TEST_F(GameManagerTest, WalletAndLivesSaturateInsteadOfWrapping) {
  constexpr int kMax = GameManager::kMaxCount;
  // A wallet written by an older game or an edited save at the very top of the 32-bit range.
  store.SetInt("Coins", INT_MAX);
  store.SetInt("Lives", INT_MAX);
  // INT_MAX + 400 would overflow an int. Capping the value on reading, before the addition, avoids
  // that, and the sum is capped again on storing. The returned prize still says 400 although the
  // saved wallet ends at kMax.
  EXPECT_EQ(GameManager::GiveIndexedRewardSpinWheel(7, {}).amount, 400);
  EXPECT_EQ(GameManager::GiveIndexedRewardSpinWheel(6, {}).amount, 2);
  // Reads the raw store, because GetCoins would clamp on its own and hide an out-of-range number
  // that had been saved.
  EXPECT_EQ(store.GetInt("Coins"), kMax);
  EXPECT_EQ(store.GetInt("Lives"), kMax);
  // What callers do (read, add, store) stays in range too: the read is capped far below the
  // 32-bit limit.
  GameManager::SetCoins(GameManager::GetCoins() + 100);
  GameManager::SetLives(GameManager::GetLives() + 1);
  EXPECT_EQ(GameManager::GetCoins(), kMax);
  EXPECT_EQ(GameManager::GetLives(), kMax);
  // Spending below nothing leaves an empty wallet, not a debt.
  GameManager::SetCoins(GameManager::GetCoins() - kMax - 5);
  GameManager::SetLives(-1);
  EXPECT_EQ(store.GetInt("Coins"), 0);
  EXPECT_EQ(store.GetInt("Lives"), 0);
  // The count comes first: this tries to store -1 ads for ball 2.
  GameManager::SetInAppAdCount(-1, 2);
  EXPECT_EQ(store.GetInt("AdLeftCountText2"), 0);
}

TEST_F(GameManagerTest, TimeStampsAreUtcTextAndABadStampIsLoggedOnceAsExpired) {
  EXPECT_EQ(NowStamp(), kStartText);
  // Moves the clock on by 24 hours to 2026-12-23T20:02:53Z, the moment from which the rows below
  // are measured.
  clock.Advance(86400);
  struct Row {
    std::string stamp;
    std::optional<double> seconds;
  };
  // A past stamp gives positive seconds and a future one negative. Exactly 86400 seconds ahead is
  // still accepted; one second more gives no value, as does text in another format.
  const std::vector<Row> rows = {
      {kStartText, 86400.0},
      {"2026-12-23T20:02:54Z", -1.0},
      // Up to a day ahead is a clock set back a little; further ahead locks nothing.
      {"2026-12-24T20:02:53Z", -86400.0},
      {"2026-12-24T20:02:54Z", std::nullopt},
      {"2100-01-01T00:00:00Z", std::nullopt},
      {"12/22/2026 8:02:53 PM", std::nullopt},  // a locale's own form is not a stamp
      {"12/22/2026 8:02:53 PM", std::nullopt},
      {"2026-12-22 20:02:53 local", std::nullopt},
  };
  for (const Row& row : rows) EXPECT_EQ(SecondsSince(row.stamp), row.seconds) << row.stamp;
  // Five rows yield no value but only four warnings are expected, because the repeated stamp must
  // not be logged a second time.
  EXPECT_EQ(Log::Count(LogLevel::Warning), 4) << Log::Captured();
}

}  // namespace
