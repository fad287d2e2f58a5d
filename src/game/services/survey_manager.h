#pragma once
/// Paid survey offers through the installed survey SDK (Services::Surveys()): starts the SDK
/// when enabled, shows the survey badge while a survey is on offer, opens the survey from the
/// survey buttons, freezes game time while it is open, and pays a completed survey: 50 coins,
/// then the reward routing (RouteReward).
///
/// One per scene, published in `instance` when created and cleared when destroyed. Main thread
/// only. The SDK raises its events on its own thread; they are copied and posted to the
/// main-thread queue, and act at its next drain only if this manager is still subscribed (an
/// event that arrives after a disable or after the scene ended is dropped). Each frame this
/// component alone writes engine::Time's time scale: 0 while a survey is open or the app is
/// paused, else 1; nothing else may write it. Without an installed SDK there is never a survey
/// on offer.

#include <string>
#include <vector>

#include "engine/object.h"
#include "platform/services/handler_list.h"
#include "platform/services/survey_sdk.h"

class SurveyManager : public engine::Component {
 public:
  static inline SurveyManager* instance = nullptr;

  /// The survey API key (setting survey.api_key), read when created.
  std::string apiKey;
  /// The SDK's release mode; the scene may turn it on.
  bool releaseMode = false;
  /// A survey is open, or the app is in the background.
  bool isPaused = false;
  /// A survey was completed and the SDK has not been started since.
  bool surveyCompleted = false;

  ~SurveyManager() override;

  /// A survey button was pressed (after it wrote the reward purpose): opens the survey on
  /// offer, or shows the survey-unavailable notice (popup 15) when there is none.
  void OnSurveyButtonClick();

  // The SDK's seven events, on the game loop.
  /// The wallet gains 50 coins whatever the purpose, the purpose's effect is performed, and
  /// the SDK is started again for the next offer. `info` is not read.
  void SurveyCompleted(const platform::services::SurveyInfo* info = nullptr);
  void SurveyReceived(const platform::services::SurveyInfo* info);
  void SurveyOpened();
  void SurveyClosed();
  void SurveyNotAvailable();
  void UserNotEligible();
  void UserRejectedSurvey();

  /// Survey button presses so far.
  int buttonClicks() const { return buttonClicks_; }
  /// Names the live subscription to the SDK's events; 0 while unsubscribed.
  unsigned subscription() const { return subscription_; }

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;
  void OnAppPause(bool paused) override;

 private:
  void SubscribeToSurveyEvents();
  void UnsubscribeFromSurveyEvents();
  void InitializeSurveys();
  bool SurveyPresent() const;

  int buttonClicks_ = 0;
  /// Changes on every subscription, so events posted for an older one are dropped.
  unsigned subscription_ = 0;
  std::vector<platform::services::HandlerId> handlers_;
};
