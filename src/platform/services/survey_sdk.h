#pragma once
/// The paid-survey SDK: started with an API key and a few modes, it then tells whether a
/// survey can be shown, shows it, takes the back key, and raises seven events.
///
/// The seven events (SurveyEvent): survey completed (with the survey's info), survey opened,
/// survey closed, survey received (with its info, or none for an offerwall), survey not
/// available, user not eligible, user rejected survey.
///
/// Threads. Calls are made on the game loop. Event handlers run on the SDK's own thread: post
/// to engine::MainThreadQueue before touching the game (game_loop_handoff.h), and do not call
/// the SDK from a handler.

#include <functional>
#include <string>
#include <string_view>

#include "platform/services/handler_list.h"

namespace platform::services {

enum class SurveyEvent {
  Completed,
  Opened,
  Closed,
  Received,
  NotAvailable,
  UserNotEligible,
  UserRejected,
};
/// "SurveyCompleted", "SurveyOpened", ... as the log shows them.
const char* SurveyEventName(SurveyEvent e);

/// What the SDK knows of a survey: pay, length and the reward it names.
struct SurveyInfo {
  int cpa = 0;                ///< what the survey pays the app, in US cents
  int lengthOfInterview = 0;  ///< minutes
  int incidenceRate = 0;      ///< percent of players who qualify
  std::string surveyClass;
  std::string rewardName;
  int rewardValue = 0;
  /// "cpa=30 loi=2 ir=80 class=Standalone reward=50 Coins".
  std::string ToString() const;
};

/// The start parameters: built from the API key, then each mode set in turn.
class SurveyParams {
 public:
  explicit SurveyParams(std::string apiKey) : apiKey_(std::move(apiKey)) {}
  SurveyParams& OfferwallMode(bool on) {
    offerwallMode_ = on;
    return *this;
  }
  SurveyParams& ReleaseMode(bool on) {
    releaseMode_ = on;
    return *this;
  }
  SurveyParams& RewardMode(bool on) {
    rewardMode_ = on;
    return *this;
  }
  const std::string& apiKey() const { return apiKey_; }
  bool offerwallMode() const { return offerwallMode_; }
  bool releaseMode() const { return releaseMode_; }
  bool rewardMode() const { return rewardMode_; }

 private:
  std::string apiKey_;
  bool offerwallMode_ = false;
  bool releaseMode_ = false;
  bool rewardMode_ = false;
};

/// One handler type for all seven events: `info` is set for completed and for received
/// (unless an offerwall came), null for the rest. Valid only during the call.
using SurveyHandler = std::function<void(const SurveyInfo* info)>;

class SurveySdk {
 public:
  virtual ~SurveySdk() = default;
  /// (Re)starts the SDK: whatever was on offer is dropped, and a new offer is looked for.
  virtual void Start(const SurveyParams& params) = 0;
  /// A survey can be shown now.
  virtual bool IsSurveyPresent() const = 0;
  /// Opens the survey on offer; nothing when none is present.
  virtual void Show() = 0;
  /// The device's back key; closes an open survey.
  virtual void OnBackPressed() = 0;
  virtual HandlerId AddHandler(SurveyEvent event, SurveyHandler handler) = 0;
  /// Whether the id was subscribed.
  virtual bool RemoveHandler(HandlerId id) = 0;
};

}  // namespace platform::services
