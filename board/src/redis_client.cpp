/*
 * Keeps one hiredis connection that is opened on first use. Command and Pipeline call Connect,
 * send argument vectors, and copy hiredis's replies into Reply values before freeing them.
 * Transport failures go through Drop, which leaves the context null so that the next call connects
 * again. Script is built on Command. The context and the last error have no lock, so a client must
 * not be used by two threads at once.
 */
#include "redis_client.h"

#include <hiredis/hiredis.h>
#include <openssl/sha.h>

#include <charconv>
#include <cstdio>

namespace board {

std::optional<RedisAddress> ParseRedisAddress(std::string_view text) {
  RedisAddress a;
  // Splits at the last colon: "cache:6380" gives host "cache" and port 6380, while "cache" alone
  // keeps the default port.
  auto colon = text.rfind(':');
  if (colon == std::string_view::npos) {
    if (text.empty()) return std::nullopt;
    a.host = std::string(text);
    return a;
  }
  a.host = std::string(text.substr(0, colon));
  std::string_view port = text.substr(colon + 1);
  int p = 0;
  auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), p);
  // The end check refuses trailing text such as "6379x", and an empty port fails as a conversion
  // error.
  if (ec != std::errc() || end != port.data() + port.size() || p < 1 || p > 65535 || a.host.empty())
    return std::nullopt;
  a.port = p;
  return a;
}

std::string ScriptDigest(const std::string& body) {
  unsigned char d[SHA_DIGEST_LENGTH];
  SHA1(reinterpret_cast<const unsigned char*>(body.data()), body.size(), d);
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned char c : d) {
    out += hex[c >> 4];
    out += hex[c & 15];
  }
  return out;
}

namespace {

// Copies by length, so zero bytes inside a value survive. Arrays recurse, and a reply type without
// a case here becomes Nil.
Reply Copy(const redisReply* r) {
  Reply out;
  switch (r->type) {
    case REDIS_REPLY_INTEGER:
      out.type = Reply::Type::Integer;
      out.integer = r->integer;
      break;
    case REDIS_REPLY_STRING:
      out.type = Reply::Type::String;
      out.str.assign(r->str, r->len);
      break;
    case REDIS_REPLY_STATUS:
      out.type = Reply::Type::Status;
      out.str.assign(r->str, r->len);
      break;
    case REDIS_REPLY_ERROR:
      out.type = Reply::Type::Error;
      out.str.assign(r->str, r->len);
      break;
    case REDIS_REPLY_ARRAY:
      out.type = Reply::Type::Array;
      for (size_t i = 0; i < r->elements; ++i) out.elements.push_back(Copy(r->element[i]));
      break;
    default:
      out.type = Reply::Type::Nil;
  }
  return out;
}

// The pointers borrow from args, which must stay alive and unchanged until hiredis has formatted
// the command.
void Argv(const std::vector<std::string>& args, std::vector<const char*>& ptrs,
          std::vector<size_t>& lens) {
  ptrs.clear();
  lens.clear();
  for (auto& a : args) {
    ptrs.push_back(a.data());
    lens.push_back(a.size());
  }
}

}  // namespace

RedisClient::RedisClient(RedisAddress address) : address_(std::move(address)) {}

RedisClient::~RedisClient() {
  if (ctx_) redisFree(ctx_);
}

void RedisClient::Drop(const char* why) {
  lastError_ = why;
  // The error text lives inside the context, so it has to be copied before redisFree.
  if (ctx_ && ctx_->err) lastError_ += std::string(": ") + ctx_->errstr;
  if (ctx_) redisFree(ctx_);
  ctx_ = nullptr;
}

bool RedisClient::Connect() {
  if (ctx_) return true;
  timeval tv{};
  // Splits milliseconds into seconds and microseconds: 1500 ms becomes 1 s and 500000 us.
  tv.tv_sec = address_.timeout.count() / 1000;
  tv.tv_usec = (address_.timeout.count() % 1000) * 1000;
  ctx_ = redisConnectWithTimeout(address_.host.c_str(), address_.port, tv);
  if (!ctx_ || ctx_->err) {
    Drop("cannot connect to redis");
    return false;
  }
  redisSetTimeout(ctx_, tv);
  if (!address_.password.empty()) {
    // Command calls Connect again, but ctx_ is already set, so that inner call returns at once and
    // the recursion ends.
    auto r = Command({"AUTH", address_.password});
    if (!r || r->isError()) {
      Drop("redis refused the password");
      return false;
    }
  }
  return true;
}

std::optional<Reply> RedisClient::Command(const std::vector<std::string>& args) {
  if (!Connect()) return std::nullopt;
  std::vector<const char*> ptrs;
  std::vector<size_t> lens;
  Argv(args, ptrs, lens);
  auto* r = static_cast<redisReply*>(
      redisCommandArgv(ctx_, static_cast<int>(args.size()), ptrs.data(), lens.data()));
  // A null reply is a transport failure, after which hiredis cannot reuse the context. An error
  // sent by Redis arrives as a normal reply instead.
  if (!r) {
    Drop("redis connection lost");
    return std::nullopt;
  }
  Reply out = Copy(r);
  freeReplyObject(r);
  return out;
}

std::optional<std::vector<Reply>> RedisClient::Pipeline(
    const std::vector<std::vector<std::string>>& cmds) {
  if (!Connect()) return std::nullopt;
  std::vector<const char*> ptrs;
  std::vector<size_t> lens;
  for (auto& c : cmds) {
    Argv(c, ptrs, lens);
    // This only queues the command in hiredis's output buffer, which holds its own copy, so the
    // next pass may refill ptrs and lens.
    if (redisAppendCommandArgv(ctx_, static_cast<int>(c.size()), ptrs.data(), lens.data()) !=
        REDIS_OK) {
      Drop("redis connection lost");
      return std::nullopt;
    }
  }
  std::vector<Reply> out;
  for (size_t i = 0; i < cmds.size(); ++i) {
    void* raw = nullptr;
    // The first call flushes the queue. Replies come in command order, so out[i] answers cmds[i].
    // On failure the replies already read are discarded, though Redis may have run some of the
    // commands.
    if (redisGetReply(ctx_, &raw) != REDIS_OK || !raw) {
      Drop("redis connection lost");
      return std::nullopt;
    }
    out.push_back(Copy(static_cast<redisReply*>(raw)));
    freeReplyObject(raw);
  }
  return out;
}

std::optional<Reply> RedisClient::Script(const std::string& body,
                                         const std::vector<std::string>& keys,
                                         const std::vector<std::string>& args) {
  // The key count tells Redis where KEYS ends and ARGV begins.
  std::vector<std::string> cmd{"EVALSHA", ScriptDigest(body), std::to_string(keys.size())};
  cmd.insert(cmd.end(), keys.begin(), keys.end());
  cmd.insert(cmd.end(), args.begin(), args.end());
  auto r = Command(cmd);
  // NOSCRIPT means nothing ran, so sending again cannot apply the script twice. EVAL runs the body
  // and also caches it, so later calls succeed by digest.
  if (r && r->isError() && r->str.rfind("NOSCRIPT", 0) == 0) {
    cmd[0] = "EVAL";
    cmd[1] = body;
    r = Command(cmd);
  }
  return r;
}

}  // namespace board
