/*
 * Reads and writes recordings as one JSON value per line. LoadRecording checks the first line as
 * the header with ReadHeader, then sorts later lines by shape: arrays go to ReadFrame, objects are
 * recognised by their key. RecordingWriter produces the same lines: Open must come first, then the
 * frame and event calls in the order they happen, then End. The field names, array positions and
 * flag bits are shared by both halves, so a change to one needs the same change in the other.
 */
#include "app/recording.h"

#include <filesystem>
#include <nlohmann/json.hpp>

namespace app {
namespace {

using Json = nlohmann::json;

// One bit each, so they add up freely: a pointer that went down and is held gives 1 + 4 = 5. The
// values are stored in files, so renumbering them would change the meaning of existing recordings.
constexpr int kDown = 1, kUp = 2, kHeld = 4, kBack = 8, kKeyTap = 16;

int Flags(const engine::InputState& in) {
  return (in.pointerDown ? kDown : 0) | (in.pointerUp ? kUp : 0) | (in.pointerHeld ? kHeld : 0) |
         (in.backDown ? kBack : 0) | (in.keyTap ? kKeyTap : 0);
}

// On failure `r` may be partly filled; the caller drops it. Types are checked before each required
// field is read, because nlohmann's get throws on a mismatch.
bool ReadHeader(const Json& j, Recording* r, std::string* why) {
  if (!j.is_object() || !j.contains("hoopfall_recording")) {
    *why = "not a hoopfall recording (the first line names none)";
    return false;
  }
  if (!j["hoopfall_recording"].is_number_integer() ||
      j["hoopfall_recording"].get<int>() != Recording::kVersion) {
    *why = "recording version " + j["hoopfall_recording"].dump() + " is not one this game reads (" +
           std::to_string(Recording::kVersion) + ")";
    return false;
  }
  auto need = [&](const char* field, bool ok) {
    if (!ok) *why = std::string("header field '") + field + "' is missing or of the wrong type";
    return ok;
  };
  // In each of these checks contains comes first, since operator[] on a const object must not be
  // given a missing key. The parser stores non-negative integers as unsigned, so a seed of -1 is
  // refused while the full 64-bit range passes.
  if (!need("seed", j.contains("seed") && j["seed"].is_number_unsigned())) return false;
  if (!need("clock", j.contains("clock") && j["clock"].is_string())) return false;
  if (!need("width", j.contains("width") && j["width"].is_number_integer())) return false;
  if (!need("height", j.contains("height") && j["height"].is_number_integer())) return false;
  if (!need("settings", j.contains("settings") && j["settings"].is_object())) return false;
  if (!need("save", j.contains("save") && j["save"].is_object())) return false;
  r->seed = j["seed"].get<unsigned long long>();
  r->clock = j["clock"].get<std::string>();
  r->width = j["width"].get<int>();
  r->height = j["height"].get<int>();
  if (j.contains("launch") && j["launch"].is_string())
    r->launchChannel = j["launch"].get<std::string>();
  // A header without this field counts as laid out without the window's fonts.
  r->windowText = j.value("text", "") == "window";
  for (auto& [k, v] : j["settings"].items()) {
    if (!need("settings", v.is_string())) return false;
    r->settings[k] = v.get<std::string>();
  }
  if (j.contains("secrets_left_out") && j["secrets_left_out"].is_array())
    for (auto& s : j["secrets_left_out"])
      if (s.is_string()) r->secretsLeftOut.push_back(s.get<std::string>());
  // A save value is either an int or a string. A fraction, a boolean or a number such as
  // 3000000000 refuses the whole header rather than being rounded or cut.
  for (auto& [k, v] : j["save"].items()) {
    if (v.is_number_integer() && v.get<long long>() >= INT32_MIN && v.get<long long>() <= INT32_MAX)
      r->save[k] = v.get<int>();
    else if (v.is_string())
      r->save[k] = v.get<std::string>();
    else
      return need("save", false);
  }
  return true;
}

bool ReadFrame(const Json& j, RecordedStep* s, std::string* why) {
  // The size is tested first so that the indexes after it exist.
  if (j.size() != 6 || !j[0].is_number() || !j[1].is_number_integer() || !j[2].is_number() ||
      !j[3].is_number() || !j[4].is_number() || !j[5].is_number()) {
    *why = "a frame is [dt, flags, x, y, viewW, viewH]";
    return false;
  }
  s->dt = j[0].get<double>();
  // Written as a negated range so that a NaN would fail too; a length of 0 is allowed.
  if (!(s->dt >= 0 && s->dt <= 1)) {
    *why = "a frame's dt must be between 0 and 1 second";
    return false;
  }
  int f = j[1].get<int>();
  // 31 is all five flag bits set: 1 + 2 + 4 + 8 + 16.
  if (f < 0 || f > 31) {
    *why = "a frame's flags must be 0 to 31";
    return false;
  }
  s->input.pointerDown = f & kDown;
  s->input.pointerUp = f & kUp;
  s->input.pointerHeld = f & kHeld;
  s->input.backDown = f & kBack;
  s->input.keyTap = f & kKeyTap;
  s->input.pointer = {j[2].get<float>(), j[3].get<float>()};
  s->viewW = j[4].get<float>();
  s->viewH = j[5].get<float>();
  return true;
}

}  // namespace

bool LoadRecording(const std::string& file, Recording* out, std::string* error) {
  std::error_code ec;
  // With an error_code this returns false instead of throwing, so a missing path and a directory
  // both end here.
  if (!std::filesystem::is_regular_file(file, ec)) {
    *error = "cannot read recording " + file + ": not a regular file";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    *error = "cannot read recording " + file;
    return false;
  }
  // Everything is collected in a local recording and moved to `*out` only after the last line
  // passes, so a failed load leaves the caller's value untouched.
  Recording r;
  std::string line, why;
  int lineNo = 0;
  bool ended = false;
  auto fail = [&](const std::string& msg) {
    *error = file + ":" + std::to_string(lineNo) + ": " + msg;
    return false;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    // Blank lines are skipped but still counted, which keeps the line numbers in error messages
    // true to the file.
    if (line.empty()) continue;
    // The last argument turns exceptions off; bad JSON comes back as a discarded value instead.
    Json j = Json::parse(line, nullptr, false);
    if (j.is_discarded()) return fail("not a JSON line");
    if (lineNo == 1) {
      if (!ReadHeader(j, &r, &why)) return fail(why);
      continue;
    }
    if (ended) return fail("nothing may follow the end line");
    // A new step has kind Frame, so the array branch need not set it.
    RecordedStep step;
    if (j.is_array()) {
      if (!ReadFrame(j, &step, &why)) return fail(why);
    } else if (j.is_object() && j.contains("pause")) {
      step.kind = RecordedStep::Kind::Pause;
    } else if (j.is_object() && j.contains("resume") && j["resume"].is_number()) {
      step.kind = RecordedStep::Kind::Resume;
      step.away = j["resume"].get<double>();
      if (!(step.away >= 0 && step.away < 1e9)) return fail("a resume's time away is out of range");
    } else if (j.is_object() && j.contains("press") && j["press"].is_string()) {
      step.kind = RecordedStep::Kind::Press;
      step.command = j["press"].get<std::string>();
    } else if (j.is_object() && j.contains("end") && j["end"].is_object()) {
      const Json& e = j["end"];
      if (!e.contains("frames") || !e["frames"].is_number_integer() || !e.contains("hash") ||
          !e["hash"].is_string())
        return fail("the end line needs frames and hash");
      // The end line fills these two fields and isn't added to the steps. Without one, both stay
      // empty, which is how a session that was cut short can be told apart.
      r.endFrames = e["frames"].get<long long>();
      r.endHash = e["hash"].get<std::string>();
      ended = true;
      continue;
    } else {
      return fail("not a frame, pause, resume, press or end line");
    }
    r.steps.push_back(step);
  }
  if (lineNo == 0) return fail("empty file");
  *out = std::move(r);
  return true;
}

bool RecordingWriter::Open(const std::string& file, const Recording& h, std::string* error) {
  out_.open(file, std::ios::binary | std::ios::trunc);
  if (!out_) {
    *error = "cannot write the recording " + file;
    return false;
  }
  Json j;
  j["hoopfall_recording"] = Recording::kVersion;
  j["seed"] = h.seed;
  j["clock"] = h.clock;
  j["width"] = h.width;
  j["height"] = h.height;
  j["launch"] = h.launchChannel;
  j["text"] = h.windowText ? "window" : "estimate";
  j["settings"] = h.settings;
  j["secrets_left_out"] = h.secretsLeftOut;
  // Starts as an explicit object so that an empty save is written as {}. A default Json would be
  // written as null, which ReadHeader refuses.
  Json save = Json::object();
  for (auto& [k, v] : h.save) {
    if (auto* i = std::get_if<int>(&v))
      save[k] = *i;
    else
      save[k] = std::get<std::string>(v);
  }
  j["save"] = save;
  out_ << j.dump() << "\n" << std::flush;
  // Flushing first means a failed write of the header is reported here as well as a failed open.
  return static_cast<bool>(out_);
}

// Does nothing while no file is open, like the other event calls, so callers needn't test isOpen
// first. The array order must match the indexes in ReadFrame.
void RecordingWriter::Frame(double dt, const engine::InputState& in, float viewW, float viewH) {
  if (!out_.is_open()) return;
  // nlohmann writes doubles with the digits that read back to the same value.
  out_ << Json::array({dt, Flags(in), in.pointer.x, in.pointer.y, viewW, viewH}).dump() << "\n"
       << std::flush;
}

void RecordingWriter::Pause() {
  if (out_.is_open()) out_ << "{\"pause\":true}\n" << std::flush;
}

// The nested braces make an object, so 2.5 seconds is written as {"resume":2.5}. LoadRecording
// accepts times from 0 to just under 1e9.
void RecordingWriter::Resume(double secondsAway) {
  if (out_.is_open()) out_ << Json{{"resume", secondsAway}}.dump() << "\n" << std::flush;
}

void RecordingWriter::Press(std::string_view command) {
  if (out_.is_open()) out_ << Json{{"press", command}}.dump() << "\n" << std::flush;
}

// Writes a line such as {"end":{"frames":120,"hash":"..."}}. Closing flushes it, and later calls,
// a second End included, then write nothing.
void RecordingWriter::End(long long frames, const std::string& hash) {
  if (!out_.is_open()) return;
  out_ << Json{{"end", {{"frames", frames}, {"hash", hash}}}}.dump() << "\n";
  out_.close();
}

}  // namespace app
