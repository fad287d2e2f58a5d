#pragma once
/// Sharing, played locally. There is no share sheet on a desktop: the text and the link go to
/// the clipboard, and a toast says so. Only https:// addresses are opened in the browser;
/// anything else is refused with a logged warning, so a mistyped or hostile setting never
/// reaches the system's opener. The share result handler runs on the callback thread.

#include <functional>
#include <string>
#include <string_view>

#include "engine/platform.h"
#include "platform/services/service_standin.h"
#include "platform/services/share_service.h"
#include "platform/services/toast.h"

namespace platform::services {

/// Clipboard, toast and browser. Main thread only, apart from the result handler.
class ShareStandin final : public ServiceStandin, public ShareService {
 public:
  /// `platform` and `toast` must outlive the stand-in; `toast` may be null (no message shown).
  ShareStandin(engine::Platform& platform, Toast* toast);
  ~ShareStandin() override;

  void Share(std::string_view text, std::string_view link,
             std::function<void(bool shared)> onDone) override;
  bool OpenUrl(std::string_view address) override;

  int shares() const { return shares_; }
  /// What the last share put on the clipboard.
  const std::string& lastShared() const { return lastShared_; }
  /// The last address handed to the browser ("" for none).
  const std::string& lastOpened() const { return lastOpened_; }

 private:
  engine::Platform& platform_;
  Toast* toast_;
  int shares_ = 0;
  std::string lastShared_;
  std::string lastOpened_;
};

}  // namespace platform::services
