/*
 * Holds the table of named string constants to one spelling rule and its listed exceptions. A
 * constant named in kIrregular must have exactly the value given there, and one named in kSettings
 * is left out of the spelling rule. Any other value must be its name without the underscores,
 * compared without regard to case. A new constant therefore has to fit the rule or be entered in
 * one of the two lists. The tests share no state except the settings themselves, which the last
 * test changes and puts back.
 */
#include "game/state/constants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>

namespace {

using Constants::Utility;

/// Values that cannot be derived from the constant's name.
const std::map<std::string_view, std::string_view> kIrregular = {
    {"SINGLE_SPACE", " "},
    {"BOUNDRY_1", "Boundry (1)"},
    {"LIVES_BUTTON", "LiveRevive"},
    {"COINSTEXT_INAPP", "CoinsText_InApp"},
    {"OPINA_BUTTON", "OpinaButton"},
    {"PLAY_Opina_BUTTON", "PlayMoreOpinaButton"},
    {"REVIVE_OPINA_BUTTON", "ReviveOpinaButton"},
    {"GIFT_LARGE", "gift_large"},
    {"GIFT_SMALL", "gift_small"},
    {"BALL_LARGE", "ball_large"},
    {"BALL_SMALL", "ball_small"},
    {"DAILYREWARD_LARGE", "dailyreward_large"},
    {"DAILYREWARD_SMALL", "dailyreward_small"},
    {"GIFT_NOTIFICATION_MSG", "Hurry Up!!,Your Gift is Ready."},
    {"DAILY_REWARD_NOTIFICATION_MSG", "Your Daily Reward is Ready."},
    {"BALL_NOTIFICATION_MSG", "You've Half an hour left for gifted ball to be Locked."},
};

/// Settings: their values belong to the store listing and the ad account.
const std::set<std::string_view> kSettings = {"PLAY_STORE_URL", "testBannerAdId", "testAppOpenAdId",
                                              "testRewardedAdId", "testInterstitialAdId"};

// Drops underscores and lower-cases the rest, so that TAP_TO_PLAY_BUTTON and TapToPlayButton both
// become "taptoplaybutton".
std::string Folded(std::string_view text) {
  std::string out;
  for (char c : text) {
    // std::tolower is undefined for negative values other than EOF, which a plain char can hold,
    // hence the cast to unsigned char first.
    if (c != '_') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

TEST(ConstantsTest, EveryConstantIsListedOnceWithItsOwnValue) {
  const auto table = Constants::UtilityTable();
  // An exact count, so adding or removing a constant has to change this number too.
  EXPECT_EQ(table.size(), 125u);
  std::set<std::string_view> names, values;
  for (const auto& [name, value] : table) {
    EXPECT_TRUE(names.insert(name).second) << "name listed twice: " << name;
    // Dispatch is by value, so two constants sharing one would make two keys collide.
    EXPECT_TRUE(values.insert(value).second) << "value shared: " << value << " (" << name << ")";
  }
}

TEST(ConstantsTest, IrregularValuesAreExact) {
  const auto table = Constants::UtilityTable();
  const std::map<std::string_view, std::string_view> byName(table.begin(), table.end());
  for (const auto& [name, value] : kIrregular) {
    // Must be an ASSERT: at() below would throw for a name the table lacks.
    ASSERT_TRUE(byName.contains(name)) << name;
    EXPECT_EQ(byName.at(name), value) << name;
  }
  EXPECT_EQ(Utility::SINGLE_SPACE.size(), 1u);
}

TEST(ConstantsTest, RegularValuesAreTheirNamesWordsInOneWord) {
  for (const auto& [name, value] : Constants::UtilityTable()) {
    // GIFT_LARGE shows why the exceptions are skipped: "gift_large" folds to the same text as its
    // name, but fails the capital first letter and the letters-and-digits check below.
    if (kIrregular.contains(name) || kSettings.contains(name)) continue;
    EXPECT_EQ(Folded(value), Folded(name)) << name << " = \"" << value << "\"";
    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(value.front()))) << name;
    EXPECT_TRUE(std::all_of(value.begin(), value.end(),
                            [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
        << name << " = \"" << value << "\"";
  }
  // The rule above is blind to capitalisation, and keys are compared exactly.
  const std::map<std::string_view, std::string_view> spotChecks = {
      {Utility::UICLICK, "UIClick"},
      {Utility::DESTROYY, "Destroyy"},
      {Utility::PRICE, "Price"},
      {Utility::GOALSCORESHOW, "GoalScoreShow"},
      {Utility::HEARTLEFT, "HeartLeft"},
      {Utility::HIGHSCORE, "HighScore"},
      {Utility::AD_LEFT_COUNT_TEXT, "AdLeftCountText"},
      {Utility::DAILY_BONUS_CLIP, "DailyBonusClip"},
      {Utility::DAILY_REWARDS_DAY_INDEX, "DailyRewardsDayIndex"},
      {Utility::SHOW_REWARDED_AD, "ShowRewardedAd"},
      {Utility::TAP_TO_PLAY_BUTTON, "TapToPlayButton"},
  };
  for (const auto& [actual, expected] : spotChecks) EXPECT_EQ(actual, expected);
}

TEST(ConstantsTest, SettingsHaveWorkingDefaultsAndTheTableFollowsOverrides) {
  EXPECT_TRUE(
      Utility::PLAY_STORE_URL.starts_with("https://play.google.com/store/apps/details?id="));
  for (const std::string* id : {&Utility::testBannerAdId, &Utility::testAppOpenAdId,
                                &Utility::testRewardedAdId, &Utility::testInterstitialAdId}) {
    EXPECT_TRUE(id->starts_with("ca-app-pub-")) << *id;
    // AdMob ad unit ids have a slash before the unit number, while app ids have a tilde there.
    EXPECT_NE(id->find('/'), std::string::npos) << *id;
  }
  const std::string saved = Utility::PLAY_STORE_URL;
  Utility::PLAY_STORE_URL = "https://example.org/hoopfall";
  bool seen = false;
  // The table is fetched again after the assignment, so this passes only if it reports the
  // setting's current value; a missing entry leaves seen false.
  for (const auto& [name, value] : Constants::UtilityTable()) {
    if (name == "PLAY_STORE_URL") seen = value == "https://example.org/hoopfall";
  }
  // The setting is a global shared by every test in the process, so it goes back to its saved
  // copy.
  Utility::PLAY_STORE_URL = saved;
  EXPECT_TRUE(seen);
}

}  // namespace
