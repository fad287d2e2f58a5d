/*
 * Declares the service settings to the engine and reads them back with fallbacks. The Read
 * functions go through SettingText, while SettingNumber also clamps, so an unusable value is
 * replaced or limited at the point of reading. Nothing is cached here: each call asks
 * engine::Settings again.
 */
#include "platform/services/service_settings.h"

#include <cctype>
#include <cmath>

#include "engine/settings.h"

namespace platform::services {

// The build may define the version macro; a build without it still compiles and reports 0.0.0.
std::string_view AppVersion() {
#ifdef HOOPFALL_VERSION
  return HOOPFALL_VERSION;
#else
  return "0.0.0";
#endif
}

void DeclareServiceSettings() {
  using engine::SettingKind;
  // Short names for the table's second column. A row is name, kind, low, high, choices; text and
  // flag rows stop after the kind, and choice rows write 0, 0 only to reach the list.
  constexpr SettingKind kText = SettingKind::Text, kNumber = SettingKind::Number,
                        kFlag = SettingKind::Flag, kChoice = SettingKind::Choice;
  // The ranges are the ones the stand-ins clamp to where they read the values.
  engine::Settings::Declare({
      {"ads.fill", kNumber, 0, 1},
      {"ads.load_ms", kNumber, 0, 60000},
      {"ads.init_ms", kNumber, 0, 60000},
      {"ads.interstitial_seconds", kNumber, 0, 60},
      {"ads.rewarded_seconds", kNumber, 0.5, 120},
      {"ads.banner_unit", kText},
      {"ads.interstitial_unit", kText},
      {"ads.rewarded_unit", kText},
      {"videoads.game_id", kText},
      {"videoads.fill", kNumber, 0, 1},
      {"videoads.load_ms", kNumber, 0, 60000},
      {"videoads.init_ms", kNumber, 0, 60000},
      {"videoads.video_seconds", kNumber, 1, 120},
      {"videoads.outcome", kChoice, 0, 0, "completed,skipped,unknown"},
      {"videoads.banner_placement", kText},
      {"videoads.interstitial_placement", kText},
      {"videoads.rewarded_placement", kText},
      {"survey.api_key", kText},
      {"survey.available", kFlag},
      {"survey.eligible", kFlag},
      {"survey.load_ms", kNumber, 0, 60000},
      {"leaderboard.online", kFlag},
      {"leaderboard.id", kText},
      {"leaderboard.latency_ms", kNumber, 0, 60000},
      {"leaderboard.player_name", kText},
      {"leaderboard.url", kText},
      {"leaderboard.board", kText},
      {"leaderboard.timeout_ms", kNumber, 100, 60000},
      {"update.latest_version", kText},
      {"update.error", kFlag},
      {"update.latency_ms", kNumber, 0, 60000},
      {"cloud.status", kChoice, 0, 0,
       "available,unavailable_disabled,unavailable_invalid,unavailable_missing,"
       "unavailable_permission,unavailable_updating,unavailable_update_required,"
       "unavailable_other"},
      {"cloud.latency_ms", kNumber, 0, 60000},
      {"store.link", kText},
  });
}

double SettingNumber(std::string_view key, double fallback, double lo, double hi) {
  double v = engine::Settings::GetNumber(key, fallback);
  // NaN compares false with both limits and would pass through the clamp below, so it is replaced
  // first. An infinite value also becomes the fallback, not the nearest limit. The fallback is
  // clamped too: with limits 0 and 1, a value of 1.7 gives 1.
  if (!std::isfinite(v)) v = fallback;
  return v < lo ? lo : (v > hi ? hi : v);
}

// Empty text counts as unset, so a setting cannot be blanked to switch its fallback off.
std::string SettingText(std::string_view key, std::string_view fallback) {
  std::string v = engine::Settings::GetString(key, fallback);
  return v.empty() ? std::string(fallback) : v;
}

bool SettingFlag(std::string_view key, bool fallback) {
  return engine::Settings::GetBool(key, fallback);
}

PrimaryAdUnits ReadPrimaryAdUnits() {
  return {SettingText("ads.banner_unit", defaults::kBannerUnit),
          SettingText("ads.interstitial_unit", defaults::kInterstitialUnit),
          SettingText("ads.rewarded_unit", defaults::kRewardedUnit)};
}

VideoAdPlacements ReadVideoAdPlacements() {
  return {SettingText("videoads.banner_placement", defaults::kVideoBannerPlacement),
          SettingText("videoads.interstitial_placement", defaults::kVideoInterstitialPlacement),
          SettingText("videoads.rewarded_placement", defaults::kVideoRewardedPlacement)};
}

std::string ReadVideoGameId() {
  return SettingText("videoads.game_id", defaults::kVideoGameId);
}

std::string ReadSurveyApiKey() {
  return SettingText("survey.api_key", defaults::kSurveyApiKey);
}

// Checks the form only: 32 hex digits of either case in groups of 8, 4, 4, 4 and 12, which with
// four hyphens makes 36 characters.
bool IsUuidForm(std::string_view text) {
  if (text.size() != 36) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool hyphenSlot = i == 8 || i == 13 || i == 18 || i == 23;
    // The cast matters because isxdigit is undefined for negative values, which a plain char can
    // hold for non-ASCII text.
    if (hyphenSlot ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i])))
      return false;
  }
  return true;
}

std::string ReadStoreLink() {
  return SettingText("store.link", defaults::kStoreLink);
}

}  // namespace platform::services
