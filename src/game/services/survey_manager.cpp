/*
 * Connects the survey SDK's events to the game's coins, rewards and clock. Enabling subscribes
 * first and starts the SDK second, so events raised by the start already have handlers. Each event
 * is queued and then dispatched to one method of the manager, provided its subscription number is
 * still current. Control of the clock goes through isPaused: events and app pauses only set the
 * flag, and the frame step turns it into the time scale.
 */
#include "game/services/survey_manager.h"

#include <atomic>
#include <optional>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/main_thread_queue.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "game/screens/general_functions.h"
#include "game/state/game_manager.h"
#include "game/state/reward_routing.h"
#include "platform/services/service_registry.h"
#include "platform/services/service_settings.h"

namespace ps = platform::services;

namespace {

constexpr int kSurveyCoins = 50;
constexpr int kSurveyUnavailablePopup = 15;

// Starts at 1 because 0 stands for "unsubscribed".
std::atomic<unsigned> nextSubscription{1};

using Handler = void (*)(SurveyManager&, const ps::SurveyInfo*);

// An SDK handler (any thread) that runs `handler` on the game loop, with a copy of the info,
// for the subscription it was made for.
ps::SurveyHandler OnGameLoop(unsigned subscription, Handler handler) {
  return [subscription, handler](const ps::SurveyInfo* info) {
    // The optional keeps a null info apart from a real one, so the handler receives null again and
    // not an empty record. The copy is needed because the posted task runs after the SDK's call
    // has returned.
    std::optional<ps::SurveyInfo> copy;
    if (info) copy = *info;
    engine::MainThreadQueue::Main().Post([subscription, handler, copy] {
      SurveyManager* m = SurveyManager::instance;
      // Tested when the task runs, not when it is posted: a disable in between has set the number
      // to 0, and a re-enable has drawn a new one, so the old event matches neither.
      if (!m || m->subscription() != subscription) return;
      handler(*m, copy ? &*copy : nullptr);
    });
  };
}

std::string Flag(bool b) {
  return b ? "True" : "False";
}

// Does nothing if the screen is missing, the list has fewer than 16 entries or entry 15 is null.
void ShowPopup15(bool visible) {
  GeneralFunctions* gf = GeneralFunctions::instance;
  if (!gf || gf->popUp.size() <= kSurveyUnavailablePopup || !gf->popUp[kSurveyUnavailablePopup])
    return;
  gf->popUp[kSurveyUnavailablePopup]->SetActive(visible);
}

}  // namespace

SurveyManager::~SurveyManager() {
  // A scene that ends takes no disable step; the SDK must not keep calling into it.
  if (!handlers_.empty()) UnsubscribeFromSurveyEvents();
  if (instance == this) instance = nullptr;
}

void SurveyManager::OnCreate() {
  instance = this;
  apiKey = ps::ReadSurveyApiKey();
  // A malformed key only causes this warning; OnEnable still starts the SDK with it. The key
  // passes through Redacted before it reaches the log.
  if (!ps::IsUuidForm(apiKey))
    engine::Log::Warning("SurveyManager: the survey API key " +
                         engine::Settings::Redacted("survey.api_key", apiKey) +
                         " is not in the 8-4-4-4-12 form");
}

void SurveyManager::OnEnable() {
  engine::Log::Info("SurveyManager enabled");
  SubscribeToSurveyEvents();
  InitializeSurveys();
}

void SurveyManager::OnDisable() {
  engine::Log::Info("SurveyManager disabled");
  UnsubscribeFromSurveyEvents();
}

void SurveyManager::SubscribeToSurveyEvents() {
  ps::SurveySdk* sdk = ps::Services::Surveys();
  // Drawn before the SDK check, so an enabled manager has a non-zero number even without an SDK.
  subscription_ = nextSubscription.fetch_add(1);
  if (!sdk) return;
  const unsigned s = subscription_;
  using E = ps::SurveyEvent;
  using Info = const ps::SurveyInfo*;
  // The SDK's registration order.
  const std::pair<E, Handler> table[] = {
      {E::Completed, [](SurveyManager& m, Info info) { m.SurveyCompleted(info); }},
      {E::Opened, [](SurveyManager& m, Info) { m.SurveyOpened(); }},
      {E::Closed, [](SurveyManager& m, Info) { m.SurveyClosed(); }},
      {E::Received, [](SurveyManager& m, Info info) { m.SurveyReceived(info); }},
      {E::NotAvailable, [](SurveyManager& m, Info) { m.SurveyNotAvailable(); }},
      {E::UserNotEligible, [](SurveyManager& m, Info) { m.UserNotEligible(); }},
      {E::UserRejected, [](SurveyManager& m, Info) { m.UserRejectedSurvey(); }},
  };
  // The ids are kept because handlers are removed by id. The table's lambdas must stay free of
  // captures, or they would no longer convert to the plain Handler pointer.
  for (const auto& [event, handler] : table)
    handlers_.push_back(sdk->AddHandler(event, OnGameLoop(s, handler)));
}

void SurveyManager::UnsubscribeFromSurveyEvents() {
  // From now on events already posted for this subscription find it gone.
  subscription_ = 0;
  ps::SurveySdk* sdk = ps::Services::Surveys();
  if (sdk)
    for (ps::HandlerId id : handlers_) sdk->RemoveHandler(id);
  handlers_.clear();
}

// Runs on each enable and again after each completed survey, always with the key read in OnCreate.
void SurveyManager::InitializeSurveys() {
  surveyCompleted = false;
  ps::SurveySdk* sdk = ps::Services::Surveys();
  if (!sdk) {
    engine::Log::Info("SurveyManager: no survey service is connected");
    return;
  }
  ps::SurveyParams params(apiKey);
  params.OfferwallMode(false).ReleaseMode(releaseMode).RewardMode(true);
  sdk->Start(params);
}

bool SurveyManager::SurveyPresent() const {
  ps::SurveySdk* sdk = ps::Services::Surveys();
  return sdk && sdk->IsSurveyPresent();
}

void SurveyManager::OnFrame() {
  ps::SurveySdk* sdk = ps::Services::Surveys();
  // The back press is forwarded whether or not a survey is open.
  if (sdk && engine::Input::BackDown()) sdk->OnBackPressed();
  engine::Time::SetTimeScale(isPaused ? 0.0f : 1.0f);
  GeneralFunctions* gf = GeneralFunctions::instance;
  if (gf && gf->surveyNotificationIcon) {
    const bool present = SurveyPresent();
    // Compared first, so SetActive is called on a change and not on each frame.
    if (gf->surveyNotificationIcon->activeSelf() != present)
      gf->surveyNotificationIcon->SetActive(present);
  }
}

void SurveyManager::OnAppPause(bool paused) {
  engine::Log::Info("SurveyManager: app paused " + Flag(paused));
  // Coming back always lets time run, even if the survey panel is still up: the SDK's closed
  // event may never come for a survey left in the background.
  isPaused = paused;
}

void SurveyManager::OnSurveyButtonClick() {
  ++buttonClicks_;
  const bool present = SurveyPresent();
  engine::Log::Info("Clicked");
  engine::Log::Info("Survey Completed " + Flag(surveyCompleted));
  engine::Log::Info("Survey present " + Flag(present));
  if (surveyCompleted || !present) {
    // The purpose code the button wrote stays as it is.
    ShowPopup15(true);
    return;
  }
  ShowPopup15(false);
  // SurveyPresent() can only be true with an SDK installed, which is why the pointer is not tested
  // again.
  ps::Services::Surveys()->Show();
}

void SurveyManager::SurveyCompleted(const ps::SurveyInfo*) {
  engine::Log::Info("SurveyCompleted");
  // Credited before the routing runs, so a wallet of 120 already holds 170 when RouteReward is
  // called.
  GameManager::SetCoins(GameManager::GetCoins() + kSurveyCoins);
  RouteReward();
  surveyCompleted = true;
  InitializeSurveys();
}

void SurveyManager::SurveyReceived(const ps::SurveyInfo* info) {
  engine::Log::Info(info ? "SurveyReceived " + info->ToString() : "SurveyReceived: offerwall");
  surveyCompleted = false;
}

// Time stops at the next OnFrame, which reads the flag; SurveyClosed or a return to the app lets
// it run again.
void SurveyManager::SurveyOpened() {
  engine::Log::Info("SurveyOpened");
  isPaused = true;
}

void SurveyManager::SurveyClosed() {
  engine::Log::Info("SurveyClosed");
  isPaused = false;
}

// Like the two handlers after it, this leaves isPaused alone: if a survey has frozen the game,
// ending the freeze is left to SurveyClosed or a return to the app.
void SurveyManager::SurveyNotAvailable() {
  engine::Log::Info("SurveyNotAvailable");
  surveyCompleted = false;
}

void SurveyManager::UserNotEligible() {
  engine::Log::Info("UserNotEligible");
  surveyCompleted = false;
}

void SurveyManager::UserRejectedSurvey() {
  engine::Log::Info("UserRejectedSurvey");
  surveyCompleted = false;
}
