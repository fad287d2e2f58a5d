#include "platform/services/share_service.h"

#include <cctype>

namespace platform::services {

bool IsOpenableAddress(std::string_view address) {
  constexpr std::string_view kScheme = "https://";
  if (address.size() <= kScheme.size()) return false;
  for (size_t i = 0; i < kScheme.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(address[i])) != kScheme[i]) return false;
  // A host must follow, and nothing in the address may be a blank or a control character.
  const char first = address[kScheme.size()];
  if (first == '/' || first == '?' || first == '#' || first == ':') return false;
  for (unsigned char c : address)
    if (c <= ' ' || c == 0x7f) return false;
  return true;
}

}  // namespace platform::services
