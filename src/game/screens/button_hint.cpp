/*
 * Greys out a button whose command has nothing to do and puts an explanation in front of its
 * press. Attach wraps the button's click handler, while OnFrame polls the availability answer and
 * repaints the face when that answer flips. A press on an unavailable button ends in
 * HintStrip::Show, which restarts a countdown; HintStrip::OnFrame runs it down, fading the strip
 * and then hiding it.
 */
#include "game/screens/button_hint.h"

#include <algorithm>

#include "engine/time.h"
#include "game/screens/general_functions.h"
#include "game/services/ad_manager.h"

HintStrip::~HintStrip() {
  // A newer strip may have taken over `instance`; it must stay published when this one goes.
  if (instance == this) instance = nullptr;
}

void HintStrip::OnCreate() {
  instance = this;
}

void HintStrip::Show(std::string_view message, float y) {
  if (!text || !view) return;
  // Captured once, because OnFrame writes faded colours into the same fields and a message shown
  // in mid-fade would otherwise take those as full strength.
  if (!colorsKept_) {
    textColor_ = text->color;
    if (background) backgroundColor_ = background->color;
    colorsKept_ = true;
  }
  text->SetText(message);
  // Clear of the banner strips at either edge.
  y = std::clamp(y, 180.0f + halfHeight, engine::kUIReferenceHeight - 180.0f - halfHeight);
  if (!view) return;
  engine::Vec3 at = view->transform().localPosition();
  view->transform().SetLocalPosition({at.x, y - engine::kUIReferenceHeight * 0.5f, at.z});
  left_ = kSeconds;
  view->SetActive(true);
}

std::string_view HintStrip::current() const {
  return left_ > 0 && text ? std::string_view(text->text()) : std::string_view();
}

void HintStrip::OnFrame() {
  if (left_ <= 0) return;
  left_ -= engine::Time::unscaledDeltaTime();
  if (left_ <= 0) {
    left_ = 0;
    if (view) view->SetActive(false);
    return;
  }
  // Full strength, then a short fade at the end.
  const float a = std::min(1.0f, left_ / kFadeSeconds);
  // Scales the kept colour, not the current one, so the fade does not compound: with 0.175 s left,
  // a is 0.5.
  if (text) text->color = textColor_.WithAlpha(textColor_.a * a);
  if (background) background->color = backgroundColor_.WithAlpha(backgroundColor_.a * a);
}

ButtonHint& ButtonHint::Attach(engine::GameObject& button, std::function<bool()> available,
                               std::string reason) {
  auto& hint = button.AddComponent<ButtonHint>();
  hint.available = std::move(available);
  hint.reason = std::move(reason);
  if (auto* b = button.GetComponent<engine::UIButton>()) {
    ButtonHint* h = &hint;  // same object as the button: they go together
    // The old handler is moved into the capture before onClick is overwritten, so the button's own
    // command survives and still runs after the explanation.
    b->onClick = [h, inner = std::move(b->onClick)] {
      if (!h->IsAvailable()) h->Explain();
      if (inner) inner();
    };
  }
  return hint;
}

void ButtonHint::Explain() {
  if (explain) {
    explain();
    return;
  }
  if (reason.empty() || !HintStrip::instance) return;
  float y = engine::kUIReferenceHeight * 0.5f;
  if (auto node = engine::LayoutOf(gameObject()))
    y = node->frame.centre.y - node->size.y * 0.5f - HintStrip::instance->halfHeight - 16;
  HintStrip::instance->Show(reason, y);
}

void ButtonHint::OnEnable() {
  // -1 matches neither answer, so the OnFrame call below repaints the button at once.
  shown_ = -1;
  OnFrame();
}

void ButtonHint::OnFrame() {
  const bool ok = IsAvailable();
  if (shown_ == (ok ? 1 : 0)) return;
  Apply(ok);
}

void ButtonHint::Apply(bool ok) {
  shown_ = ok ? 1 : 0;
  if (auto* face = gameObject().GetComponent<engine::UIImage>()) {
    // Kept before the first tint, so grey is not mistaken for the normal colour.
    if (!faceKept_) {
      faceColor_ = face->color;
      faceKept_ = true;
    }
    face->color = ok ? faceColor_ : greyTint;
  }
  if (badge) badge->SetActive(!ok);
}

bool RewardedVideoReady() {
  const AdManager* ads = AdManager::instance;
  return ads && ads->rewardedAd && ads->rewardedAd->IsLoaded();
}

void ShowNoVideoNotice() {
  GeneralFunctions* gf = GeneralFunctions::instance;
  if (gf && gf->popUp.size() > 14 && gf->popUp[14]) gf->popUp[14]->SetActive(true);
}

ButtonHint& AttachVideoHint(engine::GameObject& button) {
  ButtonHint& h = ButtonHint::Attach(button, RewardedVideoReady, "No video available right now");
  h.explain = ShowNoVideoNotice;
  return h;
}
