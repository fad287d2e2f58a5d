/*
 * Formats each message into one in-memory capture, counts it by level and optionally echoes it to
 * stderr. Capture and counts are updated whatever the echo settings, which only gate the final
 * print.
 */
#include "engine/log.h"

#include <cstdio>

namespace engine {
namespace {
std::string gCaptured;
int gCounts[3] = {0, 0, 0};
LogLevel gEchoLevel = LogLevel::Warning;
bool gEcho = true;
constexpr size_t kCaptureLimit = 4u << 20;

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "[info] ";
    case LogLevel::Warning: return "[warning] ";
    case LogLevel::Error: return "[error] ";
  }
  return "";
}
}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
  // The level's numeric value is the index, so gCounts needs one slot per LogLevel, in the enum's
  // order. Trimming the capture leaves these counts alone.
  ++gCounts[static_cast<int>(level)];
  if (gCaptured.size() + message.size() > kCaptureLimit) {
    // Keep the newest half; tests only ever look at recent lines.
    size_t cut = gCaptured.find('\n', gCaptured.size() / 2);
    // Cutting just after a newline keeps the first remaining line whole. If the newer half holds
    // no newline, the whole capture goes.
    gCaptured.erase(0, cut == std::string::npos ? gCaptured.size() : cut + 1);
  }
  gCaptured += Prefix(level);
  gCaptured += message;
  gCaptured += '\n';
  if (gEcho && level >= gEchoLevel) {
    // A string_view need not end in a null, so the length is passed explicitly.
    std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(message.size()),
                 message.data());
  }
}

void Log::Info(std::string_view m) { Write(LogLevel::Info, m); }
void Log::Warning(std::string_view m) { Write(LogLevel::Warning, m); }
void Log::Error(std::string_view m) { Write(LogLevel::Error, m); }
const std::string& Log::Captured() { return gCaptured; }
void Log::ClearCaptured() {
  gCaptured.clear();
  gCounts[0] = gCounts[1] = gCounts[2] = 0;
}
int Log::Count(LogLevel level) { return gCounts[static_cast<int>(level)]; }
void Log::SetEchoLevel(LogLevel level) { gEchoLevel = level; }
void Log::SetEcho(bool on) { gEcho = on; }

}  // namespace engine
