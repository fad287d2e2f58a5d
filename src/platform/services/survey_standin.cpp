/*
 * Plays a survey offer and its question panel as a small state machine. Start sets a timer that
 * either puts an offer up or reports that there is none, and Show has no effect until an offer is
 * up. From there Answer, NoThanks and Close change the state flags first, then the view through
 * SyncView, then raise their events. Raise gives the callback thread copies of the handlers and
 * the info, so later changes here do not reach a callback already queued.
 */
#include "platform/services/survey_standin.h"

#include <cstdio>
#include <optional>

#include "engine/log.h"
#include "engine/settings.h"
#include "platform/services/service_settings.h"

namespace platform::services {

const char* SurveyEventName(SurveyEvent e) {
  switch (e) {
    case SurveyEvent::Completed:
      return "SurveyCompleted";
    case SurveyEvent::Opened:
      return "SurveyOpened";
    case SurveyEvent::Closed:
      return "SurveyClosed";
    case SurveyEvent::Received:
      return "SurveyReceived";
    case SurveyEvent::NotAvailable:
      return "SurveyNotAvailable";
    case SurveyEvent::UserNotEligible:
      return "UserNotEligible";
    case SurveyEvent::UserRejected:
      return "UserRejectedSurvey";
  }
  return "?";
}

std::string SurveyInfo::ToString() const {
  char buf[160];
  // Output is cut at 159 characters plus the terminator, so a long class or reward name is
  // shortened rather than written past the buffer.
  std::snprintf(buf, sizeof buf, "cpa=%d loi=%d ir=%d class=%s reward=%d %s", cpa,
                lengthOfInterview, incidenceRate, surveyClass.c_str(), rewardValue,
                rewardName.c_str());
  return buf;
}

namespace {

using engine::GameObject;
using engine::Vec2;
namespace colors = kit::colors;

struct Question {
  const char* text;
  const char* answers[3];
};
// kQuestions is also used as the number of answers per question in the loops below, so changing it
// means changing the answers arrays here and in SurveyView too.
constexpr Question kSurveyQuestions[SurveyStandin::kQuestions] = {
    {"How often do you play games on your phone?", {"Every day", "A few times a week", "Rarely"}},
    {"Which kind of game do you like best?", {"Arcade", "Puzzle", "Sports"}},
    {"Would you recommend hoopfall to a friend?", {"Yes", "Maybe", "No"}},
};

}  // namespace

SurveyStandin::SurveyStandin() : ServiceStandin("surveys") {}

SurveyStandin::~SurveyStandin() {
  StopCallbacks();
}

SurveyView SurveyStandin::BuildView(GameObject& overlayRoot) {
  SurveyView v;
  v.root = &kit::Node(overlayRoot, "SurveyPanel", {0, 0},
                      {engine::kUIReferenceWidth, engine::kUIReferenceHeight});
  kit::Fill(*v.root, colors::kDim, true);
  const Vec2 size{960, 1280};
  // Offsets run from the card's centre with y growing downwards, so top is -640 and the three
  // answers sit at -110, 70 and 250.
  const float top = -size.y * 0.5f;
  GameObject& card = kit::Card(*v.root, "SurveyCard", {0, 0}, size, 56, colors::kCard);

  GameObject& tag = kit::Node(card, "Tag", {-size.x * 0.5f + 50 + 110, top + 80}, {220, 76});
  kit::Rounded(tag, {220, 76}, 38, colors::kSurvey, false);
  kit::Label(tag, "TagText", {0, 0}, {220, 76}, "Survey", 40, colors::kWhite, true);
  v.step = &kit::Label(card, "Step", {size.x * 0.5f - 50 - 200, top + 80}, {400, 60}, "", 44,
                       colors::kMuted, false, engine::TextAlign::Right);
  v.question =
      &kit::Label(card, "Question", {0, top + 290}, {860, 220}, "", 60, colors::kInk, true);
  for (int i = 0; i < kQuestions; ++i)
    v.answers[i] = kit::AddButton(
        card, "Answer" + std::to_string(i + 1), {0, top + 530 + 180.0f * i}, {820, 150}, "",
        "SurveyAnswer" + std::to_string(i + 1), colors::kSurvey, kit::ButtonStyle::Soft);
  v.noThanks = kit::AddButton(card, "NoThanks", {0, top + 1150}, {440, 120}, "No thanks",
                              "SurveyNoThanks", colors::kMuted, kit::ButtonStyle::Soft);

  v.sorry = &kit::Node(card, "NotEligible", {0, 0}, {0, 0});
  kit::Label(*v.sorry, "Message", {0, top + 470}, {820, 300},
             "Sorry, you don't qualify for this survey. Thanks for your time!", 58, colors::kInk,
             true);
  v.close = kit::AddButton(*v.sorry, "Close", {0, top + 1030}, {560, 150}, "Close", "SurveyClose",
                           colors::kSurvey);
  v.sorry->SetActive(false);
  v.root->SetActive(false);
  return v;
}

void SurveyStandin::BindView(const SurveyView& view) {
  view_ = view;
  for (int i = 0; i < kQuestions; ++i)
    if (view_.answers[i].button) view_.answers[i].button->onClick = [this, i] { Answer(i); };
  if (view_.noThanks.button) view_.noThanks.button->onClick = [this] { NoThanks(); };
  if (view_.close.button) view_.close.button->onClick = [this] { Close(); };
  // Brings a view bound in the middle of a survey up to the current question.
  SyncView();
}

void SurveyStandin::Start(const SurveyParams& params) {
  ++starts_;
  params_ = params;
  // Goes through Close so that listeners who heard the panel open also hear it close before the
  // restart.
  if (open_) Close();
  present_ = false;
  // Without this, the timer of an earlier Start would still fire and raise a second result. Timer
  // ids begin at 1, so 0 means none is pending.
  if (offerTimer_) Cancel(offerTimer_);
  // Read once here and kept for the whole offer; a change to the setting counts from the next
  // Start.
  eligible_ = SettingFlag("survey.eligible", true);
  bool available = SettingFlag("survey.available", true);
  if (!IsUuidForm(params.apiKey())) {
    engine::Log::Warning("survey API key '" +
                         engine::Settings::Redacted("survey.api_key", params.apiKey()) +
                         "' is not of the form 8-4-4-4-12 hex digits; no surveys will be offered");
    // No early return: a malformed key still waits out the load time and then raises NotAvailable,
    // just as a missing offer does.
    available = false;
  }
  offerTimer_ = After(SettingNumber("survey.load_ms", 500, 0, 60000), [this, available] {
    offerTimer_ = 0;
    if (!available) {
      Raise(SurveyEvent::NotAvailable, nullptr);
      return;
    }
    present_ = true;
    // Values follow the field order of SurveyInfo, reward name before reward value; for an
    // eligible player ToString gives "cpa=45 loi=2 ir=80 class=Standalone reward=50 Coins".
    info_ = SurveyInfo{45, 2, eligible_ ? 80 : 10, "Standalone", "Coins", 50};
    // An offerwall carries no single survey, so it comes without an info record.
    Raise(SurveyEvent::Received, params_.offerwallMode() ? nullptr : &info_);
  });
}

void SurveyStandin::Show() {
  // A second Show while the panel is open is ignored, so it cannot throw the player back to the
  // first question.
  if (!present_ || open_) return;
  open_ = true;
  notEligible_ = false;
  question_ = 0;
  SyncView();
  Raise(SurveyEvent::Opened, nullptr);
}

void SurveyStandin::OnBackPressed() {
  if (open_) Close();
}

void SurveyStandin::Answer(int choice) {
  // Beyond this range check the choice has no effect: whichever answer is picked, the survey moves
  // on the same way.
  if (!open_ || notEligible_ || choice < 0 || choice >= kQuestions) return;
  if (question_ == 0 && !eligible_) {
    // open_ stays true so that the note can be read; Closed follows only when the player leaves it
    // through Close.
    notEligible_ = true;
    present_ = false;
    SyncView();
    Raise(SurveyEvent::UserNotEligible, nullptr);
    return;
  }
  // The first two answers take question_ to 1 and 2 and show the next question; the third takes it
  // to 3 and falls through to completion.
  if (++question_ < kQuestions) {
    SyncView();
    return;
  }
  present_ = false;
  open_ = false;
  ++completed_;
  SyncView();
  Raise(SurveyEvent::Completed, &info_);
  Raise(SurveyEvent::Closed, nullptr);
}

void SurveyStandin::NoThanks() {
  if (!open_ || notEligible_) return;
  present_ = false;
  open_ = false;
  SyncView();
  Raise(SurveyEvent::UserRejected, nullptr);
  Raise(SurveyEvent::Closed, nullptr);
}

// Leaves present_ alone, so a survey left halfway can be shown again, from its first question.
// After the "not eligible" note the offer is already gone.
void SurveyStandin::Close() {
  if (!open_) return;
  open_ = false;
  notEligible_ = false;
  SyncView();
  Raise(SurveyEvent::Closed, nullptr);
}

HandlerId SurveyStandin::AddHandler(SurveyEvent event, SurveyHandler handler) {
  return handlers_[static_cast<size_t>(event)].Add(std::move(handler));
}

bool SurveyStandin::RemoveHandler(HandlerId id) {
  // The id does not tell which event it belongs to, so the lists are tried in turn until one
  // removes it.
  for (auto& list : handlers_)
    if (list.Remove(id)) return true;
  return false;
}

size_t SurveyStandin::handlerCount(SurveyEvent event) const {
  return handlers_[static_cast<size_t>(event)].size();
}

void SurveyStandin::Raise(SurveyEvent event, const SurveyInfo* info) {
  // Handlers subscribed when the event happens hear it, with their own copy of the info.
  auto handlers = handlers_[static_cast<size_t>(event)].Snapshot();
  if (handlers.empty()) return;
  // Copied because info_ may be overwritten by a later offer before the callback runs. The
  // handlers get a pointer into this copy, which lasts only as long as the callback.
  std::optional<SurveyInfo> copy;
  if (info) copy = *info;
  Deliver([handlers = std::move(handlers), copy] {
    for (auto& h : handlers) h(copy ? &*copy : nullptr);
  });
}

void SurveyStandin::SyncView() {
  if (!view_.root) return;
  view_.root->SetActive(open_);
  // Also keeps question_ from being used as an index after completion, when it is 3 and past the
  // last question.
  if (!open_) return;
  view_.sorry->SetActive(notEligible_);
  const bool asking = !notEligible_;
  view_.question->gameObject().SetActive(asking);
  view_.noThanks.object->SetActive(asking);
  view_.step->gameObject().SetActive(asking);
  for (int i = 0; i < kQuestions; ++i) view_.answers[i].object->SetActive(asking);
  if (!asking) return;
  const Question& q = kSurveyQuestions[question_];
  char step[48];
  std::snprintf(step, sizeof step, "Question %d of %d", question_ + 1, kQuestions);
  view_.step->SetText(step);
  view_.question->SetText(q.text);
  for (int i = 0; i < kQuestions; ++i) view_.answers[i].label->SetText(q.answers[i]);
}

}  // namespace platform::services
