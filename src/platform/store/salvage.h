#pragma once
/// Reading what can still be read out of a damaged prefs.sqlite. The damaged file is never
/// touched: the salvage works on a scratch copy next to it (removed afterwards), so the file
/// moved aside stays byte for byte what the player had.
///
/// Main thread only; opens its own SQLite connection on the copy.

#include <map>
#include <string>
#include <variant>
#include <vector>

namespace platform {

struct Salvage {
  /// One value per key: when a damaged index let a key be stored twice, the newest row wins.
  std::map<std::string, std::variant<int, std::string>, std::less<>> values;
  /// Human-readable notes on what could not be taken over: older copies of a key, rows of
  /// an unknown shape, stretches of the table that could not be read, a header that had to be
  /// mended. Empty when every row came over as it was.
  std::vector<std::string> lost;
  /// The table could be reached at all (false: nothing at all could be read).
  bool readable = false;
};

/// Reads every row of the prefs table that reads back cleanly from `damagedPath` (with its
/// `-wal` when `withWal`), working on a copy at `scratchPath` that is deleted before returning.
/// Never throws; a file that yields nothing gives an empty result with a note.
Salvage SalvagePrefs(const std::string& damagedPath, bool withWal, const std::string& scratchPath);

}  // namespace platform
