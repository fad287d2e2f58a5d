/*
 * Runs a queue of timed messages through one reusable strip. Show appends, Tick ages the front
 * entry and pops it when its time is up, and Present writes the new front into the view objects.
 * The front of queue_ counts as the message on screen and elapsed_ belongs to it alone, so it
 * restarts at zero whenever the front changes.
 */
#include "platform/services/toast.h"

#include <algorithm>

#include "platform/services/ad_sdk.h"
#include "platform/services/overlay_kit.h"

namespace platform::services {

namespace {
constexpr float kWidth = 960, kHeight = 150;
constexpr float kIconSize = 104;
constexpr double kFade = 0.2;  // seconds in and out
}  // namespace

ToastView Toast::BuildView(engine::GameObject& overlayRoot) {
  ToastView v;
  // Centred horizontally, resting just above the bottom banner zone.
  const float y = engine::kUIReferenceHeight * 0.5f - kBannerStripHeight - 40 - kHeight * 0.5f;
  v.root = &kit::Node(overlayRoot, "Toast", {0, y}, {kWidth, kHeight});
  v.background = &kit::Rounded(*v.root, {kWidth, kHeight}, 40, kit::colors::kToast, false);
  v.iconObject = &kit::Node(*v.root, "ToastIcon", {-kWidth * 0.5f + 40 + kIconSize * 0.5f, 0},
                            {kIconSize, kIconSize});
  v.icon = &kit::Fill(*v.iconObject, kit::colors::kWhite, false);
  v.icon->preserveAspect = true;
  v.text = &kit::Label(*v.root, "ToastText", {0, 0}, {kWidth - 80, kHeight - 20}, "", 46,
                       kit::colors::kWhite, false);
  v.textRect = v.text->gameObject().GetComponent<engine::UIRect>();
  v.root->SetActive(false);
  return v;
}

void Toast::BindView(const ToastView& view) {
  view_ = view;
  // Messages may have been queued before the view came. elapsed_ is kept, so the fade picks up
  // where the front entry stands.
  if (!queue_.empty()) Present();
}

void Toast::Show(std::string text, std::string_view iconName, double seconds) {
  // A zero or negative time becomes the default. Trimming erases index 1 because index 0 is on
  // screen: an eighth entry pushes out the oldest waiting one.
  queue_.push_back(
      {std::move(text), std::string(iconName), seconds > 0 ? seconds : kDefaultSeconds});
  while (queue_.size() > kMaxWaiting + 1) queue_.erase(queue_.begin() + 1);
  if (queue_.size() == 1) {
    elapsed_ = 0;
    Present();
  }
}

void Toast::Tick(double seconds) {
  if (queue_.empty()) return;
  elapsed_ += seconds;
  // At most one entry leaves per tick and the overshoot is dropped, so the next message gets its
  // full time even after a long frame.
  if (elapsed_ >= queue_.front().seconds) {
    queue_.pop_front();
    elapsed_ = 0;
    if (queue_.empty()) {
      if (view_.root) view_.root->SetActive(false);
      return;
    }
    Present();
  }
  ApplyFade();
}

std::string_view Toast::current() const {
  return queue_.empty() ? std::string_view{} : std::string_view(queue_.front().text);
}

void Toast::Present() {
  ++shown_;
  if (!view_.root) return;
  const Entry& e = queue_.front();
  engine::SpriteHandle icon = e.icon.empty() ? engine::SpriteHandle{} : kit::IconSprite(e.icon);
  view_.icon->sprite = icon;
  view_.iconObject->SetActive(static_cast<bool>(icon));
  // With an icon the text is centred in the room right of it (wrapping there when long).
  const float inset = icon ? 40 + kIconSize + 28 : 40;
  // With an icon, inset is 172: the text is 748 wide and moved 66 right, spanning -308 to 440 in a
  // strip that ends at 480.
  view_.textRect->width = kWidth - inset - 40;
  view_.text->gameObject().transform().SetLocalPosition({(inset - 40) * 0.5f, 0, 0});
  view_.text->SetText(e.text);
  view_.root->SetActive(true);
  ApplyFade();
}

void Toast::ApplyFade() {
  if (!view_.root || queue_.empty()) return;
  const double left = queue_.front().seconds - elapsed_;
  // Ramps up over the first kFade seconds and down over the last: 0.1 s from either end gives 0.5.
  // An entry shorter than 0.4 s never becomes fully opaque.
  const float a = static_cast<float>(std::clamp(std::min(elapsed_, left) / kFade, 0.0, 1.0));
  view_.background->color.a = kit::colors::kToast.a * a;
  view_.text->color.a = a;
  view_.icon->color.a = a;
}

}  // namespace platform::services
