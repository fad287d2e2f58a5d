/*
 * Plays the store's update service locally, with settings deciding the answers and a small overlay
 * standing in for the store's screen. Each request makes an operation, lets Prepare equip it for
 * late handlers, and later passes it to Finish, which delivers the handlers. An update flow is a
 * state machine in stage_: StartUpdate opens the prompt, Accept or Decline answers it, and
 * OnAdvance times the install and the closing note. EndFlow is the single way back to no flow, and
 * SyncView redraws the overlay after each change of stage.
 */
#include "platform/services/update_standin.h"

#include "engine/log.h"
#include "platform/services/service_settings.h"

namespace platform::services {

namespace {
using engine::GameObject;
using engine::Vec2;
namespace colors = kit::colors;
}  // namespace

UpdateStandin::UpdateStandin() : ServiceStandin("updates") {}

// The base class destructor runs only after this class's members are destroyed, so callbacks are
// stopped here while those members still exist.
UpdateStandin::~UpdateStandin() {
  StopCallbacks();
}

UpdateView UpdateStandin::BuildView(GameObject& overlayRoot) {
  UpdateView v;
  v.root = &kit::Node(overlayRoot, "UpdatePanel", {0, 0},
                      {engine::kUIReferenceWidth, engine::kUIReferenceHeight});
  kit::Fill(*v.root, colors::kDim, true);
  const Vec2 size{920, 860};
  // Card children are placed from the card's centre with y growing downwards, so top is -430 and
  // the "Not now" button at top + 770 sits at 340.
  const float top = -size.y * 0.5f;
  GameObject& card = kit::Card(*v.root, "UpdateCard", {0, 0}, size, 56, colors::kCard);
  GameObject& tag = kit::Node(card, "Tag", {-size.x * 0.5f + 50 + 110, top + 80}, {220, 76});
  kit::Rounded(tag, {220, 76}, 38, colors::kPrimaryAd, false);
  kit::Label(tag, "TagText", {0, 0}, {220, 76}, "Update", 40, colors::kWhite, true);
  v.title = &kit::Label(card, "Title", {0, top + 220}, {820, 90}, "", 64, colors::kInk, true);
  v.body = &kit::Label(card, "Body", {0, top + 340}, {820, 130}, "", 48, colors::kMuted);
  v.track = &kit::Node(card, "Track", {0, top + 470}, {720, 28});
  kit::Rounded(*v.track, {720, 28}, 14, colors::kLine, false);
  // The bar is a child of the track, so switching the track off in SyncView hides both.
  GameObject& bar = kit::Node(*v.track, "Bar", {0, 0}, {720, 28});
  v.progress = &kit::Rounded(bar, {720, 28}, 14, colors::kPrimaryAd, false);
  v.update = kit::AddButton(card, "Update", {0, top + 600}, {600, 150}, "Update", "UpdateNow",
                            colors::kPrimaryAd);
  v.notNow = kit::AddButton(card, "NotNow", {0, top + 770}, {420, 110}, "Not now", "UpdateNotNow",
                            colors::kMuted, kit::ButtonStyle::Soft);
  v.root->SetActive(false);
  return v;
}

void UpdateStandin::BindView(const UpdateView& view) {
  view_ = view;
  if (view_.update.button) view_.update.button->onClick = [this] { Accept(); };
  if (view_.notNow.button) view_.notNow.button->onClick = [this] { Decline(); };
  SyncView();
}

// Has to run before the operation is handed out: without a runner, OnCompleted drops a handler
// that is added after completion.
template <class T>
void UpdateStandin::Prepare(const std::shared_ptr<UpdateOperation<T>>& op) {
  // Handlers added after the operation finished still hear it on the callback thread; the
  // stand-in may be gone by then, and then they are dropped.
  op->SetLateHandlerRunner([this, alive = std::weak_ptr<int>(alive_)](std::function<void()> fn) {
    if (!alive.expired()) Deliver(std::move(fn));
  });
}

template <class T>
void UpdateStandin::Finish(const std::shared_ptr<UpdateOperation<T>>& op, T result,
                           UpdateErrorCode error) {
  // The operation gives up its handlers only on the first Finish, so none is called twice. Each
  // delivery holds op, which keeps the operation alive until the handler has run.
  for (auto& handler : op->Finish(std::move(result), error))
    Deliver([op, handler] { handler(*op); });
}

std::shared_ptr<AppUpdateInfoOperation> UpdateStandin::RequestUpdateInfo() {
  ++infoRequests_;
  auto op = std::make_shared<AppUpdateInfoOperation>();
  Prepare(op);
  // The settings are read when the request is made, so a change during the delay affects only
  // later requests.
  const bool error = SettingFlag("update.error", false);
  const std::string installed(AppVersion());
  const std::string latest = SettingText("update.latest_version", installed);
  After(SettingNumber("update.latency_ms", 300, 0, 60000), [this, op, error, installed, latest] {
    if (error) {
      Finish(op, AppUpdateInfo{}, UpdateErrorCode::ErrorApiNotAvailable);
      return;
    }
    AppUpdateInfo info;
    info.installedVersion = installed;
    info.availability = UpdateAvailability::UpdateNotAvailable;
    // With "1.9" installed and "1.10" in the store the order is 1 and an update is offered. An
    // unreadable version is no error to the caller: the operation still succeeds, with
    // UpdateNotAvailable and an empty availableVersion.
    std::optional<int> order = CompareVersions(latest, installed);
    if (!order) {
      engine::Log::Warning("setting update.latest_version '" + latest +
                           "' is not a dotted version number such as 1.2.0; no update offered");
    } else if (*order > 0) {
      info.availability = UpdateAvailability::UpdateAvailable;
      info.availableVersion = latest;
    }
    Finish(op, std::move(info), UpdateErrorCode::NoError);
  });
  return op;
}

std::shared_ptr<AppUpdateFlowOperation> UpdateStandin::StartUpdate(
    const AppUpdateInfo& info, const AppUpdateOptions& options) {
  auto op = std::make_shared<AppUpdateFlowOperation>();
  Prepare(op);
  UpdateErrorCode refusal = UpdateErrorCode::NoError;
  // The first reason that applies wins, so a second request during a flow gets
  // ErrorUpdateInProgress whatever its info says. A refusal leaves stage_ and flow_ alone and does
  // not disturb the running flow.
  if (stage_ != Stage::None)
    refusal = UpdateErrorCode::ErrorUpdateInProgress;
  else if (info.availability != UpdateAvailability::UpdateAvailable)
    refusal = UpdateErrorCode::ErrorUpdateUnavailable;
  else if (options.type != UpdateType::Immediate)
    refusal = UpdateErrorCode::ErrorUpdateNotAllowed;
  if (refusal != UpdateErrorCode::NoError) {
    After(0, [this, op, refusal] { Finish(op, UpdateFlowStatus::Failed, refusal); });
    return op;
  }
  flow_ = op;
  // Copied because the overlay texts use it in later stages, when the caller's info may no longer
  // exist.
  flowVersion_ = info.availableVersion;
  stage_ = Stage::Prompt;
  stageMs_ = 0;
  SyncView();
  return op;
}

// Only starts the install; the operation stays unfinished until OnAdvance has played the install
// and the note. A second press finds another stage and returns false.
bool UpdateStandin::Accept() {
  if (stage_ != Stage::Prompt) return false;
  stage_ = Stage::Installing;
  stageMs_ = 0;
  SyncView();
  return true;
}

// Works only while the prompt is up, so an install that has begun can't be cancelled.
bool UpdateStandin::Decline() {
  if (stage_ != Stage::Prompt) return false;
  EndFlow(UpdateFlowStatus::Canceled, UpdateErrorCode::ErrorUserCanceled);
  return true;
}

void UpdateStandin::EndFlow(UpdateFlowStatus status, UpdateErrorCode error) {
  // The stage is cleared and the overlay hidden before the operation finishes, so whoever sees it
  // done can start a new flow without being told that one is in progress.
  stage_ = Stage::None;
  std::shared_ptr<AppUpdateFlowOperation> op = std::move(flow_);
  flow_.reset();
  SyncView();
  if (op) Finish(op, status, error);
}

void UpdateStandin::OnAdvance(double ms) {
  // The prompt has no time limit: time counts only after the player has accepted.
  if (stage_ != Stage::Installing && stage_ != Stage::Done) return;
  stageMs_ += ms;
  // A long step may finish the install and the note in one go; the overshoot carries over.
  if (stage_ == Stage::Installing && stageMs_ >= kInstallSeconds * 1000.0) {
    // A single 3000 ms step leaves 1500 after the 1500 ms install, which also covers the 1200 ms
    // note, so the flow completes in one call. A 2000 ms step leaves 500 and the note stays
    // another 700.
    stageMs_ -= kInstallSeconds * 1000.0;
    stage_ = Stage::Done;
    SyncView();
  }
  if (stage_ == Stage::Done && stageMs_ >= kDoneSeconds * 1000.0) {
    // A real store would restart the app now; here the game simply carries on.
    EndFlow(UpdateFlowStatus::Completed, UpdateErrorCode::NoError);
  } else if (stage_ == Stage::Installing && view_.progress) {
    view_.progress->fillAmount = static_cast<float>(stageMs_ / (kInstallSeconds * 1000.0));
  }
}

void UpdateStandin::SyncView() {
  if (!view_.root) return;
  view_.root->SetActive(stage_ != Stage::None);
  if (stage_ == Stage::None) return;
  const bool prompt = stage_ == Stage::Prompt;
  view_.update.object->SetActive(prompt);
  view_.notNow.object->SetActive(prompt);
  view_.track->SetActive(stage_ == Stage::Installing);
  // Empties the bar so that an install doesn't open with the fill of an earlier one; OnAdvance
  // fills it from there.
  view_.progress->fillAmount = 0;
  switch (stage_) {
    case Stage::Prompt:
      view_.title->SetText("Update available");
      view_.body->SetText("hoopfall " + flowVersion_ + " is ready to install.");
      break;
    case Stage::Installing:
      view_.title->SetText("Installing update…");
      view_.body->SetText("This takes a moment.");
      break;
    case Stage::Done:
      view_.title->SetText("Update installed");
      view_.body->SetText("You're on hoopfall " + flowVersion_ + ".");
      break;
    case Stage::None:
      break;
  }
}

}  // namespace platform::services
