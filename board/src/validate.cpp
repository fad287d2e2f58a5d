/*
 * Decides whether client input is acceptable, using only the arguments passed in and no shared
 * state. CleanName decodes the text and returns a filtered copy, ParsePageSize returns a number,
 * and the other checks answer yes or no. Bad input is reported through the return value.
 */
#include "validate.h"

#include <charconv>

namespace board {

std::optional<std::string> CleanName(std::string_view raw, int maxChars) {
  std::string out;
  int chars = 0;
  size_t i = 0;
  while (i < raw.size()) {
    auto c = static_cast<unsigned char>(raw[i]);
    // The lead byte gives the sequence length: 0xC3 >> 5 is 6, so two bytes. A stray continuation
    // byte gives 0 and is refused.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > raw.size()) return std::nullopt;
    unsigned cp = len == 1 ? c : len == 2 ? c & 0x1f : len == 3 ? c & 0x0f : c & 0x07;
    for (size_t k = 1; k < len; ++k) {
      auto cc = static_cast<unsigned char>(raw[i + k]);
      if ((cc >> 6) != 2) return std::nullopt;
      // Each continuation byte adds six bits: C3 A9 starts at 3 and becomes 0xE9.
      cp = (cp << 6) | (cc & 0x3f);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
    static const unsigned minFor[] = {0, 0, 0x80, 0x800, 0x10000};
    // For example, C0 80 decodes to 0, below the two-byte minimum of 0x80.
    if (cp < minFor[len] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return std::nullopt;
    // Besides control codes this drops line separators and bidirectional marks, which could
    // reorder the text around a name.
    bool control = cp < 0x20 || cp == 0x7f || (cp >= 0x80 && cp < 0xa0) || cp == 0x2028 ||
                   cp == 0x2029 || (cp >= 0x202a && cp <= 0x202e) || (cp >= 0x2066 && cp <= 0x2069);
    if (!control) {
      out.append(raw.substr(i, len));
      ++chars;
    }
    i += len;
  }
  // Blanks at the ends would make two players look alike.
  while (!out.empty() && out.back() == ' ') out.pop_back(), --chars;
  size_t lead = out.find_first_not_of(' ');
  if (lead == std::string::npos) return std::nullopt;
  // A blank is one byte and one code point, so the byte offset can be subtracted from chars. The
  // length limit applies after trimming.
  chars -= static_cast<int>(lead);
  out.erase(0, lead);
  if (chars > maxChars) return std::nullopt;
  return out;
}

bool ValidPlayerId(std::string_view id) {
  if (id.size() != 32) return false;
  for (char c : id)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

bool ValidBoardName(std::string_view name) {
  if (name.empty() || name.size() > 32) return false;
  for (char c : name)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '_' || c == '-')) return false;
  return true;
}

// With the default limits, 10 seconds allow at most 1 + 2.0 * 10 = 21 rings, and 21 rings at most
// 168 points.
bool PlausibleScore(long long score, long long rings, long long seconds, const Limits& limits) {
  if (score < 0 || rings < 0 || seconds < 0) return false;
  if (score > limits.maxScore || seconds > limits.maxSeconds) return false;
  if (score > rings * limits.pointsPerRing) return false;
  // A ring takes a fall of a whole section: the first one needs a moment, then a steady rate.
  return static_cast<double>(rings) <= 1.0 + limits.maxRingsPerSecond * static_cast<double>(seconds);
}

std::optional<int> ParsePageSize(std::string_view text, int max) {
  int n = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  // Out-of-range sizes are refused, not clamped, and so is trailing text such as "10x".
  if (ec != std::errc() || end != text.data() + text.size() || n < 1 || n > max)
    return std::nullopt;
  return n;
}

bool ConstantTimeEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Collects differing bits across the whole length; returning at the first mismatch would reveal
  // how many leading bytes matched.
  unsigned char diff = 0;
  for (size_t i = 0; i < a.size(); ++i)
    diff |= static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i]);
  return diff == 0;
}

}  // namespace board
