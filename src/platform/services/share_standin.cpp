/*
 * Plays sharing through the clipboard and a toast, and hands web addresses to the platform once
 * IsOpenableAddress accepts them. The share count and the last-shared and last-opened strings
 * change only on success.
 */
#include "platform/services/share_standin.h"

#include "engine/log.h"

namespace platform::services {

ShareStandin::ShareStandin(engine::Platform& platform, Toast* toast)
    : ServiceStandin("share"), platform_(platform), toast_(toast) {}

ShareStandin::~ShareStandin() {
  StopCallbacks();
}

void ShareStandin::Share(std::string_view text, std::string_view link,
                         std::function<void(bool shared)> onDone) {
  // The text ends in a line break already; the link goes on its own line either way.
  std::string content(text);
  if (!link.empty()) {
    // "Hi" and a link become "Hi", a line break, the link; with no text the link stands alone.
    if (!content.empty() && content.back() != '\n') content += '\n';
    content += link;
  }
  const bool copied = platform_.SetClipboard(content);
  if (copied) {
    ++shares_;
    lastShared_ = content;
  } else {
    engine::Log::Warning("share: the clipboard could not take the text");
  }
  if (toast_) toast_->Show(copied ? "Copied to clipboard" : "Could not copy to the clipboard");
  // The handler hears a failed copy as well, as false; the result is captured by value because it
  // runs later.
  if (onDone) Deliver([onDone, copied] { onDone(copied); });
}

bool ShareStandin::OpenUrl(std::string_view address) {
  if (!IsOpenableAddress(address)) {
    engine::Log::Warning("refused to open '" + std::string(address) +
                         "': only https:// addresses are opened");
    return false;
  }
  if (!platform_.OpenUrl(address)) {
    engine::Log::Warning("the browser could not open " + std::string(address));
    return false;
  }
  lastOpened_ = address;
  return true;
}

}  // namespace platform::services
