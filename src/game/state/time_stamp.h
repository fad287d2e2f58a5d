#pragma once
/// The game's time stamps: UTC as ISO 8601 text ("2026-12-22T20:02:53Z"), the same in every
/// locale, so a stamp written on one device setting always reads back on another. Every stamp
/// the game stores goes through NowStamp(); every reader measures it with SecondsSince().
/// Main thread only (the log of bad stamps is unguarded).

#include <optional>
#include <string>
#include <string_view>

/// A day of a gift or of the calendar, in seconds.
inline constexpr double kSecondsPerDay = 86400.0;

/// UTC now (the installed engine clock) as stamp text.
std::string NowStamp();

/// Seconds from the stamp to UTC now (negative for a stamp up to a day in the future). A stamp
/// that does not parse, or one more than a day in the future (written while the clock was set
/// ahead, which would otherwise lock a reward until that far date), yields nullopt and is
/// logged as a warning, once per distinct text so that readers polling every frame do not
/// flood the log; callers must treat nullopt as expired. The daily claim time's " " (never
/// claimed) is not a stamp: test for it before calling this.
std::optional<double> SecondsSince(std::string_view stamp);

/// A countdown with `remainingSeconds` left, "HH : MM : SS" with each part at least two
/// digits, written into `out` (room for 32 chars). The hours are all the hours left, past 23
/// when more than a day is left, so the countdown never shows less than is really waited. In
/// the first second of a day's wait (more than 86399 but no more than 86400 seconds left) it
/// reads 23 : 59 : 59, since stamps count whole seconds. Returns the length, or -1 (nothing
/// written) when no time is left.
int FormatCountdown(double remainingSeconds, char* out);
