#pragma once
/// A private redis-server for tests and benchmarks: a free loopback port, a temporary data
/// folder, the append-only file on with an fsync per write (so a SIGKILL loses nothing that
/// was acknowledged), stopped and removed when the object goes.

#include <string>
#include <sys/types.h>

namespace board::testing {

class LocalRedis {
 public:
  LocalRedis();
  ~LocalRedis();
  LocalRedis(const LocalRedis&) = delete;
  LocalRedis& operator=(const LocalRedis&) = delete;

  /// Starts the server (again, on the same port and folder); false when it did not answer.
  bool Start(std::string* why);
  /// SIGKILL, as a crash would.
  void Kill();
  /// SIGTERM and wait.
  void Stop();
  int port() const { return port_; }
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
  int port_ = 0;
  pid_t pid_ = -1;
};

/// A loopback port nobody listens on right now.
int FreePort();

}  // namespace board::testing
