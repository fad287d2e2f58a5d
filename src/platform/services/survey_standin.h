#pragma once
/// The paid-survey SDK, played locally. Start looks for an offer for survey.load_ms: with
/// survey.available 0 (or a malformed API key, which is also warned about) it raises "not
/// available"; otherwise "received" with the survey's info, and a survey is present. Show opens
/// a panel of three short questions with answer buttons and a "No thanks" button:
///  - the first answer is the screening question: with survey.eligible 0 the player is told
///    they do not qualify ("user not eligible"), then closes the panel ("closed");
///  - the last answer completes the survey: "completed" with the info, then "closed";
///  - "No thanks" raises "user rejected survey", then "closed";
///  - the back key (or the panel's close) leaves it: "closed", and the survey stays on offer.
/// A finished, rejected or failed survey is no longer present; Start looks for the next.
/// Every event is raised on the stand-in's callback thread.
///
/// Main thread only. Works without a view.

#include <array>
#include <string>

#include "engine/object.h"
#include "engine/ui.h"
#include "platform/services/overlay_kit.h"
#include "platform/services/service_standin.h"
#include "platform/services/survey_sdk.h"

namespace platform::services {

struct SurveyView {
  engine::GameObject* root = nullptr;
  engine::UIText* step = nullptr;
  engine::UIText* question = nullptr;
  std::array<kit::Button, 3> answers;
  kit::Button noThanks;
  engine::GameObject* sorry = nullptr;
  kit::Button close;
};

class SurveyStandin final : public ServiceStandin, public SurveySdk {
 public:
  static constexpr int kQuestions = 3;

  SurveyStandin();
  ~SurveyStandin() override;

  /// Builds the hidden panel under `overlayRoot`.
  static SurveyView BuildView(engine::GameObject& overlayRoot);
  void BindView(const SurveyView& view);

  // SurveySdk
  void Start(const SurveyParams& params) override;
  bool IsSurveyPresent() const override { return present_; }
  void Show() override;
  void OnBackPressed() override;
  HandlerId AddHandler(SurveyEvent event, SurveyHandler handler) override;
  bool RemoveHandler(HandlerId id) override;

  // The panel, as a player works it.
  bool open() const { return open_; }
  /// 0-based question on screen; kQuestions while the "not eligible" note shows.
  int question() const { return notEligible_ ? kQuestions : question_; }
  /// Picks answer `choice` (0..2) to the question on screen.
  void Answer(int choice);
  void NoThanks();
  /// The panel's close button (on the "not eligible" note).
  void Close();
  int starts() const { return starts_; }
  int completedCount() const { return completed_; }
  const SurveyParams& lastParams() const { return params_; }
  size_t handlerCount(SurveyEvent event) const;

 private:
  void Raise(SurveyEvent event, const SurveyInfo* info);
  void SyncView();

  std::array<HandlerList<const SurveyInfo*>, 7> handlers_;
  SurveyParams params_{""};
  TimerId offerTimer_ = 0;
  bool eligible_ = true;
  bool present_ = false;
  bool open_ = false;
  bool notEligible_ = false;
  int question_ = 0;
  int starts_ = 0, completed_ = 0;
  SurveyInfo info_;
  SurveyView view_;
};

}  // namespace platform::services
