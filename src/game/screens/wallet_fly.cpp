#include "game/screens/wallet_fly.h"

#include <algorithm>
#include <cmath>

#include "engine/time.h"
#include "engine/ui.h"
#include "game/state/game_manager.h"

void WalletFly::OnStart() {
  lastWallet_ = GameManager::GetCoins();
  for (engine::GameObject* c : coins)
    if (c) c->SetActive(false);
}

engine::GameObject* WalletFly::Target() const {
  for (engine::GameObject* l : walletLabels)
    if (l && l->activeInHierarchy()) return l;
  return nullptr;
}

void WalletFly::Launch(engine::GameObject& target) {
  const auto to = engine::LayoutOf(target);
  if (!to) return;
  // The label sits right of the pill's coin icon; the pill is the label's parent.
  pill_ = target.parent();
  to_ = to->frame.centre - engine::Vec2{60, 0};
  from_ = {engine::kUIReferenceWidth * 0.5f, engine::kUIReferenceHeight * 0.5f};
  t_ = 0;
  ++flights_;
}

void WalletFly::OnFrame() {
  const int wallet = GameManager::GetCoins();
  if (wallet > lastWallet_ && !GameManager::isGameStarted) pending_ = true;
  lastWallet_ = wallet;
  // The coins wait for a wallet to fly into (the calendar and the gifts show none) and for
  // the congratulation to close.
  if (pending_ && t_ < 0 && !(congratulation && congratulation->activeSelf()))
    if (engine::GameObject* target = Target()) {
      pending_ = false;
      Launch(*target);
    }
  if (t_ < 0) return;

  t_ += engine::Time::unscaledDeltaTime();
  const float total = kSeconds + kStagger * float(coins.size());
  for (size_t i = 0; i < coins.size(); ++i) {
    engine::GameObject* c = coins[i];
    if (!c) continue;
    const float u = (t_ - kStagger * float(i)) / kSeconds;
    const bool up = u > 0 && u < 1;
    if (c->activeSelf() != up) c->SetActive(up);
    if (!up) continue;
    // An arc: out to the side first, then into the pill, easing in.
    const float e = u * u * (3 - 2 * u);
    const float side = (float(i % 2) * 2 - 1) * (120.0f + 25.0f * float(i));
    const engine::Vec2 p =
        from_ + (to_ - from_) * e + engine::Vec2{side * std::sin(u * 3.14159f), 0};
    c->transform().SetLocalPosition(
        {p.x - engine::kUIReferenceWidth * 0.5f, p.y - engine::kUIReferenceHeight * 0.5f, 0});
    const float s = 1.0f - 0.4f * u;
    c->transform().SetLocalScale({s, s, 1});
  }
  // The pill pops as the coins land.
  if (pill_) {
    const float land = (t_ - kSeconds) / (total - kSeconds + 0.15f);
    const float pop = land > 0 && land < 1 ? 0.15f * std::sin(land * 3.14159f) : 0.0f;
    pill_->transform().SetLocalScale({1 + pop, 1 + pop, 1});
  }
  if (t_ >= total + 0.15f) {
    t_ = -1;
    if (pill_) pill_->transform().SetLocalScale({1, 1, 1});
  }
}
