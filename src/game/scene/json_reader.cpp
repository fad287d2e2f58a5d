/*
 * Wraps parsed JSON in Object and Field views that turn values into typed C++ ones and report
 * problems with the file and field path. An Object looks up a key and hands back a Field, present
 * or not; the Field's readers check type and range, then return the value or a fallback. Nothing
 * throws or stops on bad content here: the failure goes to a shared ReadContext, which keeps the
 * first message, and reading carries on with harmless values. The caller therefore has to look at
 * the context before trusting a result. Finish belongs after all lookups on an Object, since it
 * rejects keys nobody asked for.
 */
#include "game/scene/json_reader.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace content {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Leaves `out` untouched on failure. "#ff8000" gives 255/255, 128/255 and 0, with alpha staying 1
// because no fourth pair is read.
bool ParseColor(const std::string& s, engine::Color* out) {
  // Both lengths leave an even number of digits after '#', so s[i + 1] below stays inside the
  // string.
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  float c[4] = {1, 1, 1, 1};
  for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
    int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
    if (hi < 0 || lo < 0) return false;
    c[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  *out = {c[0], c[1], c[2], c[3]};
  return true;
}

std::string Fmt(double v) {
  char buf[32];
  // %g drops trailing zeros, so 0.5 prints as "0.5" and 12 as "12".
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

std::string RangeText(double lo, double hi) {
  return "must lie between " + Fmt(lo) + " and " + Fmt(hi);
}

bool IsIdentifier(std::string_view key) {
  if (key.empty()) return false;
  // The cast matters: isalnum is undefined for negative values, which non-ASCII bytes become where
  // char is signed.
  for (char c : key)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

}  // namespace

void ReadContext::Fail(std::string_view path, std::string_view message) {
  // Later failures are often consequences of the first, so they must not overwrite its message.
  if (!ok_) return;
  ok_ = false;
  error_ = file_ + ": " + (path.empty() ? std::string("(top level)") : std::string(path)) + ": " +
           std::string(message);
}

std::optional<double> Field::Checked(bool whole) const {
  const char* expected = whole ? "expected a whole number" : "expected a number";
  if (!value_->is_number()) {
    Fail(expected);
    return std::nullopt;
  }
  // Integers are read through double too: a 64-bit value must not wrap into a small int.
  const double d = value_->get<double>();
  if (!std::isfinite(d) || (whole && d != std::floor(d))) {
    Fail(whole ? expected : "expected a finite number");
    return std::nullopt;
  }
  // Has to precede the callers' narrowing casts to float or int.
  if (std::fabs(d) > kNumberLimit) {
    Fail(RangeText(-kNumberLimit, kNumberLimit));
    return std::nullopt;
  }
  return d;
}

float Field::Number(float fallback) const {
  if (!value_) return fallback;
  const std::optional<double> d = Checked(false);
  return d ? static_cast<float>(*d) : fallback;
}

// Zero is only a placeholder after a failure, so that reading can continue.
float Field::RequiredNumber() const {
  if (!value_) {
    Missing();
    return 0;
  }
  return Number(0);
}

int Field::Int(int fallback) const {
  if (!value_) return fallback;
  const std::optional<double> d = Checked(true);
  return d ? static_cast<int>(*d) : fallback;
}

int Field::RequiredInt() const {
  if (!value_) {
    Missing();
    return 0;
  }
  return Int(0);
}

bool Field::Bool(bool fallback) const {
  if (!value_) return fallback;
  if (!value_->is_boolean()) {
    Fail("expected true or false");
    return fallback;
  }
  return value_->get<bool>();
}

std::string Field::String(std::string_view fallback) const {
  if (!value_) return std::string(fallback);
  if (!value_->is_string()) {
    Fail("expected a string");
    return std::string(fallback);
  }
  return value_->get<std::string>();
}

std::string Field::RequiredString() const {
  if (!value_) {
    Missing();
    return {};
  }
  return String("");
}

engine::Vec2 Field::Vec2(engine::Vec2 fallback) const {
  if (!value_) return fallback;
  // The size test must come before the indexing, as reading past the end of a const JSON array is
  // undefined.
  if (!value_->is_array() || value_->size() != 2 || !(*value_)[0].is_number() ||
      !(*value_)[1].is_number()) {
    Fail("expected [x, y] (two numbers)");
    return fallback;
  }
  const double x = (*value_)[0].get<double>(), y = (*value_)[1].get<double>();
  if (!std::isfinite(x) || !std::isfinite(y)) {
    Fail("expected finite numbers");
    return fallback;
  }
  if (std::fabs(x) > kNumberLimit || std::fabs(y) > kNumberLimit) {
    Fail("both numbers " + RangeText(-kNumberLimit, kNumberLimit));
    return fallback;
  }
  return {static_cast<float>(x), static_cast<float>(y)};
}

engine::Vec2 Field::RequiredVec2() const {
  if (!value_) {
    Missing();
    return {};
  }
  return Vec2({});
}

engine::Color Field::Color(engine::Color fallback) const {
  if (!value_) return fallback;
  engine::Color c;
  if (!value_->is_string() || !ParseColor(value_->get<std::string>(), &c)) {
    Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
    return fallback;
  }
  return c;
}

engine::Color Field::RequiredColor() const {
  if (!value_) {
    Missing();
    return {};
  }
  return Color({});
}

// Returns the position of the exact, case-sensitive match, so the order of `names` is part of the
// contract: with {"Bar", "Cross"}, "Cross" gives 1. The list for the error message is gathered
// during the search.
int Field::Choice(std::initializer_list<const char*> names, std::string_view what,
                  int fallback) const {
  if (!value_) return fallback;
  if (!value_->is_string()) {
    Fail("expected a string");
    return fallback;
  }
  const std::string s = value_->get<std::string>();
  int i = 0;
  std::string list;
  for (const char* n : names) {
    if (s == n) return i;
    list += (i ? ", " : "");
    list += n;
    ++i;
  }
  Fail("unknown " + std::string(what) + " \"" + s + "\" (expected one of: " + list + ")");
  return fallback;
}

size_t Field::Size() const {
  if (!value_) return 0;
  if (!value_->is_array()) {
    Fail("expected an array");
    return 0;
  }
  return value_->size();
}

// An index past the end, or a value that is no array, yields an absent Field that still carries
// its indexed path for messages. A present one points into the document, which must outlive it.
Field Field::At(size_t i) const {
  const nlohmann::json* v =
      (value_ && value_->is_array() && i < value_->size()) ? &(*value_)[i] : nullptr;
  return Field(v, path_ + "[" + std::to_string(i) + "]", ctx_);
}

// Absent fields are skipped, so defaults go unchecked, and after a failure `v` may be a mere
// fallback. The negated comparison also rejects NaN.
float Field::Positive(float v) const {
  if (present() && ctx_->ok() && !(v > 0)) Fail("must be greater than 0");
  return v;
}

float Field::NonNegative(float v) const {
  if (present() && ctx_->ok() && !(v >= 0)) Fail("must not be negative");
  return v;
}

float Field::Within(float v, float lo, float hi) const {
  if (present() && ctx_->ok() && !(v >= lo && v <= hi)) Fail(RangeText(lo, hi));
  return v;
}

int Field::IntWithin(int v, int lo, int hi) const {
  if (present() && ctx_->ok() && !(v >= lo && v <= hi)) Fail(RangeText(lo, hi));
  return v;
}

engine::Vec2 Field::Within(engine::Vec2 v, float lo, float hi) const {
  if (present() && ctx_->ok() && !(v.x >= lo && v.x <= hi && v.y >= lo && v.y <= hi))
    Fail("both numbers " + RangeText(lo, hi));
  return v;
}

// Path and context are set even when the value is unusable, so lookups still work and give absent
// Fields.
Object::Object(const Field& field, bool optional) : path_(field.path()), ctx_(&field.context()) {
  if (!field.present()) {
    if (!optional) field.Fail("missing");
    return;
  }
  if (!field.raw()->is_object()) {
    field.Fail("expected an object");
    return;
  }
  value_ = field.raw();
}

// Under "balls[2]", key "price" becomes balls[2].price, while "my key" becomes balls[2]["my key"].
std::string Object::ChildPath(std::string_view key) const {
  std::string p = path_;
  if (IsIdentifier(key)) {
    if (!p.empty()) p += '.';
    p += key;
  } else {
    p += "[\"";
    p += key;
    p += "\"]";
  }
  return p;
}

Field Object::operator[](std::string_view key) {
  // Recorded even when the key is absent. Has and Keys do not record, so a key seen only through
  // them still counts as unknown in Finish.
  used_.emplace(key);
  const nlohmann::json* v = nullptr;
  if (value_) {
    auto it = value_->find(key);
    if (it != value_->end()) v = &*it;
  }
  return Field(v, ChildPath(key), ctx_);
}

bool Object::Has(std::string_view key) const {
  return value_ && value_->contains(key);
}

std::vector<std::string> Object::Keys() const {
  std::vector<std::string> keys;
  if (value_)
    for (auto it = value_->begin(); it != value_->end(); ++it) keys.push_back(it.key());
  return keys;
}

// Catches misspelt optional fields, which would otherwise silently take their defaults. Stops at
// the first unknown key, as only one message is kept.
void Object::Finish() {
  if (!value_) return;
  for (auto it = value_->begin(); it != value_->end(); ++it) {
    if (!used_.contains(it.key())) {
      ctx_->Fail(ChildPath(it.key()), "unknown field");
      return;
    }
  }
}

}  // namespace content
