#pragma once
/// What the board accepts from a client: names, ids, board names and score reports. Every
/// check is a pure function so the rules are tested without a server.

#include <optional>
#include <string>
#include <string_view>

namespace board {

struct Limits {
  int maxNameChars = 24;        ///< code points, after control characters are dropped
  long long maxScore = 1000000;  ///< the board's ranking key needs scores below 2^20
  int pointsPerRing = 8;        ///< a clean pass earns at most 8 points
  double maxRingsPerSecond = 2.0;
  long long maxSeconds = 6 * 3600;
  int maxPageSize = 100;
};

/// A player's name with control characters (C0, DEL, C1) removed; nullopt when the text is
/// not UTF-8, is empty after filtering, or is longer than `maxChars` code points.
std::optional<std::string> CleanName(std::string_view raw, int maxChars);

/// Player ids are 32 lower-case hex digits (128 random bits).
bool ValidPlayerId(std::string_view id);
/// Board names: 1..32 of [a-z0-9_-].
bool ValidBoardName(std::string_view name);

/// Can a run of `rings` rings in `seconds` seconds have scored `score`?
bool PlausibleScore(long long score, long long rings, long long seconds, const Limits& limits);

/// Parses a page size query value (1..max); nullopt on anything else.
std::optional<int> ParsePageSize(std::string_view text, int max);

/// Bytes compared in time that depends only on their lengths.
bool ConstantTimeEqual(std::string_view a, std::string_view b);

}  // namespace board
