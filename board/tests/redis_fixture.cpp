/*
 * Runs redis-server as a child process on a port and folder fixed in the constructor, so a later
 * Start finds the earlier data. Start forks and then polls until the server answers PING; Kill and
 * Stop send a signal and reap the child. They share pid_, which is positive only while a child is
 * waiting to be reaped, so stopping twice does nothing.
 */
#include "redis_fixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "redis_client.h"

namespace board::testing {

int FreePort() {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The kernel picks a free port, and getsockname reads back which.
  a.sin_port = 0;
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  int port = ntohs(a.sin_port);
  close(s);
  return port;
}

LocalRedis::LocalRedis() {
  char tmpl[] = "/tmp/hoopfall-redis-XXXXXX";
  dir_ = mkdtemp(tmpl);
  port_ = FreePort();
}

LocalRedis::~LocalRedis() {
  Stop();
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

bool LocalRedis::Start(std::string* why) {
  std::string port = std::to_string(port_);
  std::string log = dir_ + "/redis.log";
  pid_ = fork();
  if (pid_ == 0) {
    execlp("redis-server", "redis-server", "--port", port.c_str(), "--bind", "127.0.0.1",
           "--dir", dir_.c_str(), "--appendonly", "yes", "--appendfsync", "always", "--save", "",
           "--daemonize", "no", "--loglevel", "warning", "--logfile", log.c_str(), "--protected-mode", "yes",
           static_cast<char*>(nullptr));
    // Reached only if execlp failed. _exit skips the exit handlers and stdio buffers copied from
    // the parent.
    _exit(127);
  }
  RedisAddress address;
  address.port = port_;
  address.timeout = std::chrono::milliseconds(500);
  for (int i = 0; i < 200; ++i) {
    int status = 0;
    // A child that has already exited, for example because the program is missing, fails here at
    // once instead of using up all 200 tries.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      if (why) *why = "redis-server did not start (is it installed?)";
      return false;
    }
    RedisClient c(address);
    auto pong = c.Command({"PING"});
    if (pong && pong->str == "PONG") return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  if (why) *why = "redis-server did not answer on port " + port;
  return false;
}

void LocalRedis::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

void LocalRedis::Stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

}  // namespace board::testing
