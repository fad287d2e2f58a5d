#pragma once
/// Typed reads from a parsed JSON document that know where they are: every failure becomes one
/// message "<file>: <field path>: <what is wrong>", e.g.
/// "assets/sublevels.json: sublevels[12].obstacles[1].speed: expected a number".
///
/// Only the first failure is kept; after it every read returns its fallback, so a loader can
/// read on without checking each call and test `ok()` at the end. Field and Object views point
/// into the document and the context: both must outlive them. Objects report keys nobody read
/// (typos) when Finish() is called.

#include <cstddef>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/math.h"

namespace content {

/// No number of the content comes near this size; anything beyond it is refused before it can
/// overflow a float or reach the physics. Fields check their own, tighter ranges on top.
inline constexpr double kNumberLimit = 1e6;

class ReadContext {
 public:
  explicit ReadContext(std::string file) : file_(std::move(file)) {}
  const std::string& file() const { return file_; }
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
  /// Records "<file>: <path>: <message>" unless a failure was already recorded.
  void Fail(std::string_view path, std::string_view message);

 private:
  std::string file_;
  std::string error_;
  bool ok_ = true;
};

class Field {
 public:
  Field(const nlohmann::json* value, std::string path, ReadContext* ctx)
      : value_(value), path_(std::move(path)), ctx_(ctx) {}

  bool present() const { return value_ != nullptr; }
  const std::string& path() const { return path_; }
  const nlohmann::json* raw() const { return value_; }
  ReadContext& context() const { return *ctx_; }
  void Fail(std::string_view message) const { ctx_->Fail(path_, message); }

  /// Absent: `fallback`. Present but not a number, or beyond +-kNumberLimit: a failure.
  float Number(float fallback) const;
  float RequiredNumber() const;
  /// A whole number (1.0 counts; 1.5 does not) within +-kNumberLimit.
  int Int(int fallback) const;
  int RequiredInt() const;
  bool Bool(bool fallback) const;
  std::string String(std::string_view fallback) const;
  std::string RequiredString() const;
  /// [x, y]
  engine::Vec2 Vec2(engine::Vec2 fallback) const;
  engine::Vec2 RequiredVec2() const;
  /// "#rrggbb" or "#rrggbbaa"
  engine::Color Color(engine::Color fallback) const;
  engine::Color RequiredColor() const;
  /// The index of the string among `names`, or a failure listing them ("unknown motion kind").
  int Choice(std::initializer_list<const char*> names, std::string_view what, int fallback) const;

  bool isArray() const { return value_ && value_->is_array(); }
  /// Elements of an array (0 with a failure when present and not an array).
  size_t Size() const;
  Field At(size_t i) const;

  /// Value checks, applied to a number just read; they fail with the field's path.
  float Positive(float v) const;
  float NonNegative(float v) const;
  /// lo <= v <= hi; for a pair, both of its numbers.
  float Within(float v, float lo, float hi) const;
  int IntWithin(int v, int lo, int hi) const;
  engine::Vec2 Within(engine::Vec2 v, float lo, float hi) const;

 private:
  void Missing() const { Fail("missing"); }
  /// The present value as a number within +-kNumberLimit (`whole`: without a fraction), or
  /// nullopt after a failure.
  std::optional<double> Checked(bool whole) const;
  const nlohmann::json* value_;
  std::string path_;
  ReadContext* ctx_;
};

class Object {
 public:
  /// A view of `field` as an object; an absent field reads as an empty object when `optional`.
  explicit Object(const Field& field, bool optional = false);

  Field operator[](std::string_view key);
  bool Has(std::string_view key) const;
  /// Every key of the object (sorted by the JSON library), for objects keyed by name.
  std::vector<std::string> Keys() const;
  /// Fails on the first key that was never read.
  void Finish();
  const std::string& path() const { return path_; }
  ReadContext& context() const { return *ctx_; }

 private:
  std::string ChildPath(std::string_view key) const;
  const nlohmann::json* value_ = nullptr;
  std::string path_;
  ReadContext* ctx_;
  std::set<std::string, std::less<>> used_;
};

/// The root of a document as a Field with an empty path.
inline Field Root(const nlohmann::json& doc, ReadContext& ctx) {
  return Field(&doc, "", &ctx);
}

}  // namespace content
