#pragma once
/// The primary ad manager's command entry. Until the ad network is connected it only records
/// and logs each requested ad command; nothing is loaded or shown and no reward is granted.
///
/// One per scene, published in `instance` when created and cleared when destroyed.

#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"

class AdManager : public engine::Component {
 public:
  static inline AdManager* instance = nullptr;

  ~AdManager() override;

  /// Takes an ad command ("RequestRewardedAd", "ShowInterstitialAd", ...).
  void ButtonClick(std::string_view key);

  /// The earned-reward handler of rewarded videos: performs the reward routing (RouteReward).
  void OnUserEarnedRewardEvents();

  /// Every command received, oldest first.
  const std::vector<std::string>& requests() const { return requests_; }

  void OnCreate() override;

 private:
  std::vector<std::string> requests_;
};
