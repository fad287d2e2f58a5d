#pragma once
/// The settings of the platform services, with their defaults. Every one can be overridden in
/// settings.json or with `--set key=value` (and the scenario verb `set`). The stand-ins read
/// them when they act (a load reads the fill rate at request time, a check reads the status
/// when it starts), so changing one takes effect from the next request on.
///
/// | key                          | default                                  | meaning |
/// |------------------------------|------------------------------------------|---------|
/// | ads.fill                     | 1                                        | share of primary ad
/// loads that fill, 0..1 | | ads.load_ms                  | 300 | primary ad load time | |
/// ads.init_ms                  | 250                                      | primary SDK
/// initialisation time | | ads.interstitial_seconds     | 3 | before an interstitial can be closed
/// | | ads.rewarded_seconds         | 5                                        | length of a
/// rewarded video | | ads.banner_unit              | ca-app-pub-3940256099942544/6300978111   |
/// banner ad unit id | | ads.interstitial_unit        | ca-app-pub-3940256099942544/1033173712   |
/// interstitial ad unit id | | ads.rewarded_unit            |
/// ca-app-pub-3940256099942544/5224354917   | rewarded ad unit id | | videoads.game_id | 1486550 |
/// secondary network game id (digits) | | videoads.fill                | 1 | share of video loads
/// that fill, 0..1 | | videoads.load_ms             | 300                                      |
/// video load time | | videoads.init_ms             | 250                                      |
/// secondary SDK initialisation time | | videoads.video_seconds       | 5 | length of a video
/// (skippable after 3 s) | | videoads.outcome             | completed | state a rewarded video that
/// ran to its end reports: completed, skipped or unknown | | videoads.banner_placement    |
/// Banner_Android                           | the banner placement | |
/// videoads.interstitial_placement | Interstitial_Android                  | the interstitial
/// placement | | videoads.rewarded_placement  | Rewarded_Android                         | the
/// rewarded placement | | survey.api_key               | 00000000-0000-4000-8000-000000000000     |
/// survey API key, 8-4-4-4-12 hex digits | | survey.available             | 1 | a survey is on
/// offer after start | | survey.eligible              | 1                                        |
/// the player passes the screening question | | survey.load_ms               | 500 | start until
/// the offer (or its absence) is known | | leaderboard.online           | 1 | sign-in, reports and
/// loads reach the service | | leaderboard.id               | CgkI0000000000EAIQAQ | store id of
/// "Player High Score" | | leaderboard.latency_ms       | 200 | sign-in and request time | |
/// leaderboard.player_name      | You                                      | the player's name on
/// the board | | update.latest_version        | the app version                          | version
/// on the store; newer than the app ⇒ update | | update.error                 | 0 | 1: the store
/// cannot be reached | | update.latency_ms            | 300                                      |
/// update information request time | | cloud.status                 | available | dependency check
/// result: available, unavailable_disabled, unavailable_invalid, unavailable_missing,
/// unavailable_permission, unavailable_updating, unavailable_update_required, unavailable_other |
/// | cloud.latency_ms             | 200                                      | dependency check
/// time | | store.link                   |
/// https://play.google.com/store/apps/details?id=io.hoopfall.game | the store page |
///
/// Ids and keys are secrets in logs (engine::Settings::Redacted); never log them in full.
/// Thread-safe (engine::Settings copies values out under its lock).

#include <string>
#include <string_view>

namespace platform::services {

namespace defaults {
inline constexpr std::string_view kBannerUnit = "ca-app-pub-3940256099942544/6300978111";
inline constexpr std::string_view kInterstitialUnit = "ca-app-pub-3940256099942544/1033173712";
inline constexpr std::string_view kRewardedUnit = "ca-app-pub-3940256099942544/5224354917";
inline constexpr std::string_view kVideoGameId = "1486550";
inline constexpr std::string_view kVideoBannerPlacement = "Banner_Android";
inline constexpr std::string_view kVideoInterstitialPlacement = "Interstitial_Android";
inline constexpr std::string_view kVideoRewardedPlacement = "Rewarded_Android";
inline constexpr std::string_view kSurveyApiKey = "00000000-0000-4000-8000-000000000000";
inline constexpr std::string_view kLeaderboardId = "CgkI0000000000EAIQAQ";
inline constexpr std::string_view kStoreLink =
    "https://play.google.com/store/apps/details?id=io.hoopfall.game";
}  // namespace defaults

/// Makes every setting above known to engine::Settings with the values it takes, so that a
/// misspelt key or a value of the wrong kind is reported instead of silently ignored.
void DeclareServiceSettings();

/// The version this build reports to the update check ("0.1.0").
std::string_view AppVersion();

/// A number setting clamped into [lo, hi]; the default when absent or not a number.
double SettingNumber(std::string_view key, double fallback, double lo, double hi);
/// A text setting; the default when absent or empty.
std::string SettingText(std::string_view key, std::string_view fallback);
bool SettingFlag(std::string_view key, bool fallback);

struct PrimaryAdUnits {
  std::string banner, interstitial, rewarded;
};
/// The three primary ad unit ids (settings ads.*_unit).
PrimaryAdUnits ReadPrimaryAdUnits();

struct VideoAdPlacements {
  std::string banner, interstitial, rewarded;
};
/// The secondary network's placements (settings videoads.*_placement).
VideoAdPlacements ReadVideoAdPlacements();
/// Setting videoads.game_id.
std::string ReadVideoGameId();

/// Setting survey.api_key.
std::string ReadSurveyApiKey();
/// 36 characters: 8-4-4-4-12 hexadecimal digits joined by hyphens.
bool IsUuidForm(std::string_view text);

/// Setting store.link.
std::string ReadStoreLink();

}  // namespace platform::services
