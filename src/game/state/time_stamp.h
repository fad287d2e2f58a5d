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

/// Seconds from the stamp to UTC now (negative for a stamp in the future). A stamp that does not
/// parse yields nullopt and is logged as a warning, once per distinct bad text so that readers
/// polling every frame do not flood the log; callers must treat nullopt as expired. The daily
/// claim time's " " (never claimed) is not a stamp: test for it before calling this.
std::optional<double> SecondsSince(std::string_view stamp);
