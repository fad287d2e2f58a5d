/*
 * Keeps two process-wide registries, one of resolvers looked up by path and one of dumpers run in
 * sequence. Registering a known name replaces its callback in place, so a dump keeps the order of
 * first registration.
 */
#include "engine/inspector.h"

namespace engine {
namespace {
struct Entry {
  std::string prefix;
  Inspector::Resolver resolver;
};
// A function-local static is built on first use, so registering works even during another file's
// static initialisation.
std::vector<Entry>& Resolvers() {
  static std::vector<Entry> v;
  return v;
}
std::vector<std::pair<std::string, Inspector::Dumper>>& Dumpers() {
  static std::vector<std::pair<std::string, Inspector::Dumper>> v;
  return v;
}
}  // namespace

void Inspector::Register(std::string prefix, Resolver resolver) {
  for (auto& e : Resolvers()) {
    if (e.prefix == prefix) {
      e.resolver = std::move(resolver);
      return;
    }
  }
  Resolvers().push_back({std::move(prefix), std::move(resolver)});
}

void Inspector::RegisterDump(std::string name, Dumper dumper) {
  for (auto& d : Dumpers()) {
    if (d.first == name) {
      d.second = std::move(dumper);
      return;
    }
  }
  Dumpers().emplace_back(std::move(name), std::move(dumper));
}

// With "prefs." registered, "prefs.coins" hands "coins" to the resolver; an exact match hands over
// an empty rest. The scan covers every entry because the longest match may come later.
std::optional<std::string> Inspector::Resolve(std::string_view path) {
  const Entry* best = nullptr;
  for (auto& e : Resolvers()) {
    bool isPrefix = !e.prefix.empty() && e.prefix.back() == '.';
    bool match = isPrefix ? path.starts_with(e.prefix) : path == e.prefix;
    if (match && (!best || e.prefix.size() > best->prefix.size())) best = &e;
  }
  if (!best) return std::nullopt;
  bool isPrefix = best->prefix.back() == '.';
  return best->resolver(isPrefix ? path.substr(best->prefix.size()) : std::string_view{});
}

std::vector<std::pair<std::string, std::string>> Inspector::Dump() {
  std::vector<std::pair<std::string, std::string>> out;
  for (auto& d : Dumpers()) d.second(out);
  return out;
}

void Inspector::Clear() {
  Resolvers().clear();
  Dumpers().clear();
}

}  // namespace engine
