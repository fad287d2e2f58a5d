/*
 * Turns update codes into fixed log names and orders dotted version numbers. CompareVersions has
 * SplitVersion break both strings into numeric parts and compares those from left to right, so a
 * malformed string is reported as "no answer" rather than as an order. The functions keep no state
 * between calls.
 */
#include "platform/services/update_service.h"

#include <cctype>
#include <vector>

namespace platform::services {

// The switch has no default, so a compiler that checks enum switches can point out a new code
// without a name. The return after it catches values outside the enum.
const char* UpdateErrorCodeName(UpdateErrorCode code) {
  switch (code) {
    case UpdateErrorCode::NoError:
      return "NoError";
    case UpdateErrorCode::ErrorUnknown:
      return "ErrorUnknown";
    case UpdateErrorCode::ErrorApiNotAvailable:
      return "ErrorApiNotAvailable";
    case UpdateErrorCode::ErrorInvalidRequest:
      return "ErrorInvalidRequest";
    case UpdateErrorCode::ErrorUpdateUnavailable:
      return "ErrorUpdateUnavailable";
    case UpdateErrorCode::ErrorUpdateNotAllowed:
      return "ErrorUpdateNotAllowed";
    case UpdateErrorCode::ErrorDownloadNotPresent:
      return "ErrorDownloadNotPresent";
    case UpdateErrorCode::ErrorUpdateInProgress:
      return "ErrorUpdateInProgress";
    case UpdateErrorCode::ErrorInternalError:
      return "ErrorInternalError";
    case UpdateErrorCode::ErrorUserCanceled:
      return "ErrorUserCanceled";
    case UpdateErrorCode::ErrorUpdateFailed:
      return "ErrorUpdateFailed";
    case UpdateErrorCode::ErrorPlayStoreNotFound:
      return "ErrorPlayStoreNotFound";
    case UpdateErrorCode::ErrorAppNotOwned:
      return "ErrorAppNotOwned";
  }
  return "ErrorUnknown";
}

const char* UpdateAvailabilityName(UpdateAvailability a) {
  switch (a) {
    case UpdateAvailability::Unknown:
      return "Unknown";
    case UpdateAvailability::UpdateNotAvailable:
      return "UpdateNotAvailable";
    case UpdateAvailability::UpdateAvailable:
      return "UpdateAvailable";
    case UpdateAvailability::DeveloperTriggeredUpdateInProgress:
      return "DeveloperTriggeredUpdateInProgress";
  }
  return "Unknown";
}

namespace {

// "1.10.2" → {1, 10, 2}; false unless it is digits separated by single dots.
bool SplitVersion(std::string_view text, std::vector<long long>* parts) {
  // On failure parts may hold the pieces read so far; use it only when the result is true.
  parts->clear();
  if (text.empty()) return false;
  long long value = 0;
  int digits = 0;
  // The loop runs one step past the last character so that the end closes the final part just as a
  // dot does. "1.", ".1" and "1..2" all fail there because a part closes with no digits.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '.') {
      if (digits == 0) return false;
      parts->push_back(value);
      value = 0;
      digits = 0;
      continue;
    }
    // Nine digits per part at most, which keeps value far from overflow. Leading zeros count as
    // digits but not in the value, so "01" equals "1".
    if (!std::isdigit(static_cast<unsigned char>(text[i])) || ++digits > 9) return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

}  // namespace

std::optional<int> CompareVersions(std::string_view a, std::string_view b) {
  std::vector<long long> pa, pb;
  if (!SplitVersion(a, &pa) || !SplitVersion(b, &pb)) return std::nullopt;
  // Missing parts count as zero: "1.2" is "1.2.0".
  for (size_t i = 0; i < std::max(pa.size(), pb.size()); ++i) {
    // Parts compare as numbers: for "1.10.2" and "1.9" the first parts tie, then 10 beats 9 and
    // the result is 1, where a text comparison would say the opposite.
    const long long x = i < pa.size() ? pa[i] : 0, y = i < pb.size() ? pb[i] : 0;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

}  // namespace platform::services
