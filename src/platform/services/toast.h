#pragma once
/// Short messages in a strip near the bottom of the screen, above the banner zone: "Copied to
/// clipboard", a reminder that fired while the game runs. One shows at a time; the rest wait
/// their turn. Works without a view too (tests), keeping only the queue and the timing.
///
/// Main thread only. The view's objects belong to the scene; the toast must not be ticked
/// after the scene is gone.

#include <deque>
#include <string>
#include <string_view>

#include "engine/object.h"
#include "engine/ui.h"

namespace platform::services {

struct ToastView {
  engine::GameObject* root = nullptr;
  engine::UIImage* background = nullptr;
  engine::UIText* text = nullptr;
  engine::UIRect* textRect = nullptr;
  engine::GameObject* iconObject = nullptr;
  engine::UIImage* icon = nullptr;
};

class Toast {
 public:
  static constexpr double kDefaultSeconds = 2.5;
  /// Messages waiting beyond this many are dropped, oldest first.
  static constexpr size_t kMaxWaiting = 6;

  /// Builds the (hidden) strip under `overlayRoot`, a node of the overlay canvas.
  static ToastView BuildView(engine::GameObject& overlayRoot);
  void BindView(const ToastView& view);

  /// Queues a message; `iconName` is a reminder icon resource (or empty).
  void Show(std::string text, std::string_view iconName = {}, double seconds = kDefaultSeconds);
  /// Moves the toast's time on (unscaled seconds).
  void Tick(double seconds);

  /// The message on screen; empty when none.
  std::string_view current() const;
  size_t waiting() const { return queue_.empty() ? 0 : queue_.size() - 1; }
  /// Messages that reached the screen so far.
  int shownCount() const { return shown_; }

 private:
  struct Entry {
    std::string text;
    std::string icon;
    double seconds = kDefaultSeconds;
  };
  void Present();
  void ApplyFade();

  std::deque<Entry> queue_;  // front: on screen
  double elapsed_ = 0;
  int shown_ = 0;
  ToastView view_;
};

}  // namespace platform::services
