#pragma once
// Shared pieces of the service tests: settings that are put back after each test, and a
// thread-aware record of the callbacks a listener heard.

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "engine/settings.h"

namespace services_test {

// Restores every setting after the test, so one test's `set` never leaks into the next.
class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = engine::Settings::All();
    engine::Log::ClearCaptured();
  }
  void TearDown() override {
    engine::Settings::Clear();
    for (auto& [k, v] : saved_) engine::Settings::Set(k, v);
  }
  static void Set(const char* key, const char* value) { engine::Settings::Set(key, value); }
  static int Warnings() { return engine::Log::Count(engine::LogLevel::Warning); }

  const std::thread::id mainThread = std::this_thread::get_id();

 private:
  std::map<std::string, std::string, std::less<>> saved_;
};

// What listeners heard, in order, and on which threads.
class Heard {
 public:
  void Add(std::string what) {
    std::lock_guard lock(mutex_);
    names_.push_back(std::move(what));
    threads_.push_back(std::this_thread::get_id());
  }
  std::vector<std::string> names() const {
    std::lock_guard lock(mutex_);
    return names_;
  }
  // Every callback so far came on a thread other than `main`.
  bool AllOffThread(std::thread::id main) const {
    std::lock_guard lock(mutex_);
    for (auto id : threads_)
      if (id == main) return false;
    return true;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    names_.clear();
    threads_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> names_;
  std::vector<std::thread::id> threads_;
};

using Names = std::vector<std::string>;

}  // namespace services_test
