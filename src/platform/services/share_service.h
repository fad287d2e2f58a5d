#pragma once
/// Sharing and web addresses: the system's share sheet for a text and a link, and the browser
/// for an address (the store page).
///
/// The local stand-in is ShareStandin (share_standin.h).
///
/// Threads. Calls are made on the game loop. The share result handler runs on the service's own
/// thread: post to engine::MainThreadQueue before touching the game.

#include <functional>
#include <string>
#include <string_view>

namespace platform::services {

class ShareService {
 public:
  virtual ~ShareService() = default;
  /// Shares `text` with `link` as the address. `onDone(shared)` may be empty.
  virtual void Share(std::string_view text, std::string_view link,
                     std::function<void(bool shared)> onDone) = 0;
  /// Opens a web address in the browser; false when refused or the browser could not open it.
  virtual bool OpenUrl(std::string_view address) = 0;
};

/// Whether an address may be handed to the system: "https://" (any letter case) and a host.
bool IsOpenableAddress(std::string_view address);

}  // namespace platform::services
