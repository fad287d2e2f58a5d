// The board service against a real redis-server on a private port: every endpoint's main
// paths, every error, and what survives a restart of the service or a SIGKILL of Redis.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>

#include "board_service.h"
#include "redis_fixture.h"

namespace board {
namespace {

using nlohmann::json;

// Each test gets a fresh service, while the Redis process is shared by the whole suite because
// starting it is the slow part. A test that stops or kills Redis must start it again before it
// ends, or the next SetUp fails at its FLUSHALL.
class BoardApi : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    redis_ = new testing::LocalRedis();
    std::string why;
    ASSERT_TRUE(redis_->Start(&why)) << why;
  }
  static void TearDownTestSuite() {
    delete redis_;
    redis_ = nullptr;
  }

  // The flush comes before the service starts, so nothing an earlier test stored can change the
  // ranks or counts here.
  void SetUp() override {
    ASSERT_NE(redis_, nullptr);
    RedisAddress a;
    a.port = redis_->port();
    RedisClient c(a);
    ASSERT_TRUE(c.Command({"FLUSHALL"}));
    StartService();
  }
  void TearDown() override { StopService(); }

  // Virtual so that a derived fixture can change the limits. It is first called from SetUp, when
  // the object is fully built, so the override is the one that runs.
  virtual ServiceConfig Config() {
    ServiceConfig config;
    // Port 0 lets the system choose a free port; Bind returns the one it got.
    config.port = 0;
    config.redis.port = redis_->port();
    config.threads = 8;
    config.logRequests = false;
    return config;
  }

  // Bind runs on the test's thread, so the port is known before the client is made and before
  // Serve takes over the other thread. A second call may land on another port, which is why the
  // client is rebuilt each time.
  void StartService() {
    service_ = std::make_unique<BoardService>(Config());
    std::string why;
    port_ = service_->Bind(&why);
    ASSERT_GT(port_, 0) << why;
    thread_ = std::thread([this] { service_->Serve(); });
    client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
    client_->set_read_timeout(5, 0);
  }
  // The order matters: Stop makes Serve return, join waits for that, and only then may the service
  // be destroyed, as the thread still uses it. Calling this twice, or after a failed Bind, is
  // harmless because both steps check first.
  void StopService() {
    if (service_) service_->Stop();
    if (thread_.joinable()) thread_.join();
    service_.reset();
  }

  struct Player {
    std::string id, token;
  };
  // Uses EXPECT because gtest's ASSERT macros need a void function. With no response it returns an
  // empty player, and the test goes on with the failure recorded.
  Player SignUp(const std::string& name) {
    auto r = client_->Post("/v1/players", json{{"name", name}}.dump(), "application/json");
    EXPECT_TRUE(r);
    if (!r) return {};
    EXPECT_EQ(r->status, 201) << r->body;
    auto j = json::parse(r->body);
    return {j["id"], j["token"]};
  }
  httplib::Result Post(const std::string& path, const std::string& body, const std::string& token) {
    httplib::Headers h;
    if (!token.empty()) h.emplace("Authorization", "Bearer " + token);
    return client_->Post(path.c_str(), h, body, "application/json");
  }
  httplib::Result Get(const std::string& path, const std::string& token) {
    httplib::Headers h;
    if (!token.empty()) h.emplace("Authorization", "Bearer " + token);
    return client_->Get(path.c_str(), h);
  }
  // Negative rings or seconds mean "fill in a plausible value". Rings are the score divided by 8,
  // rounded up, and seconds equal rings: a score of 12 gives (12 + 7) / 8 = 2 rings in 2 seconds.
  // A test of the plausibility rules passes both explicitly.
  httplib::Result Report(const Player& p, long long score, long long rings = -1,
                         long long seconds = -1, const std::string& board = "main") {
    if (rings < 0) rings = (score + 7) / 8;
    if (seconds < 0) seconds = rings;
    return Post("/v1/boards/" + board + "/scores",
                json{{"player", p.id}, {"score", score}, {"rings", rings}, {"seconds", seconds}}.dump(),
                p.token);
  }
  // The parse is told not to throw, so a body that is not JSON shows up as a failed assertion with
  // its text. An ASSERT here leaves only this helper; the calling test carries on.
  static void ExpectJsonError(const httplib::Result& r, int status) {
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, status) << r->body;
    auto j = json::parse(r->body, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << r->body;
    EXPECT_TRUE(j.contains("error")) << r->body;
  }

  static testing::LocalRedis* redis_;
  std::unique_ptr<BoardService> service_;
  std::thread thread_;
  int port_ = 0;
  std::unique_ptr<httplib::Client> client_;
};

testing::LocalRedis* BoardApi::redis_ = nullptr;

TEST_F(BoardApi, BestScoreIsKeptAndRanked) {
  Player ann = SignUp("Ann"), bob = SignUp("Bob"), cy = SignUp("Cy");
  ASSERT_EQ(ann.id.size(), 32u);
  EXPECT_NE(ann.token.find(ann.id + "."), std::string::npos);

  auto r = Report(ann, 40);
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200) << r->body;
  EXPECT_EQ(json::parse(r->body), (json{{"best", 40}, {"rank", 1}}));
  // Bob's 64 passes Ann's 40, so he is first at once and Ann drops to second without reporting
  // again.
  EXPECT_EQ(json::parse(Report(bob, 64)->body), (json{{"best", 64}, {"rank", 1}}));
  // A lower report never replaces the best.
  EXPECT_EQ(json::parse(Report(bob, 8)->body), (json{{"best", 64}, {"rank", 1}}));
  EXPECT_EQ(json::parse(Report(cy, 12)->body), (json{{"best", 12}, {"rank", 3}}));

  // Cy asks but is third, so a page of two must leave him out: the list is the top of the board,
  // not the caller's surroundings.
  auto top = Get("/v1/boards/main/top?n=2", cy.token);
  ASSERT_EQ(top->status, 200);
  EXPECT_EQ(json::parse(top->body)["entries"],
            (json::array({json{{"rank", 1}, {"player", bob.id}, {"name", "Bob"}, {"score", 64}},
                          json{{"rank", 2}, {"player", ann.id}, {"name", "Ann"}, {"score", 40}}})));

  auto me = Get("/v1/boards/main/players/" + cy.id, cy.token);
  EXPECT_EQ(json::parse(me->body), (json{{"rank", 3}, {"score", 12}}));
  // Boards are separate.
  EXPECT_EQ(Get("/v1/boards/other/players/" + cy.id, cy.token)->status, 404);
}

TEST_F(BoardApi, EqualScoresRankByWhoGotThereFirst) {
  Player a = SignUp("first"), b = SignUp("second"), c = SignUp("third");
  // Bob-like early arrival with a low score must not count. The sign-up order is a, b, c and b
  // reports first, yet the expected order is a, c, b, which only the moment of reaching 32
  // explains.
  Report(b, 16);
  Report(a, 32);
  Report(c, 32);  // equal to a's, reached later
  Report(b, 32);  // b too, last of the three
  auto top = json::parse(Get("/v1/boards/main/top?n=3", a.token)->body)["entries"];
  ASSERT_EQ(top.size(), 3u);
  EXPECT_EQ(top[0]["player"], a.id);
  EXPECT_EQ(top[1]["player"], c.id);
  EXPECT_EQ(top[2]["player"], b.id);
  // Reporting the same best again keeps the first arrival's place.
  Report(a, 32);
  EXPECT_EQ(json::parse(Get("/v1/boards/main/top?n=1", a.token)->body)["entries"][0]["player"], a.id);
}

TEST_F(BoardApi, AroundListsTheNeighbours) {
  std::vector<Player> players;
  for (int i = 0; i < 7; ++i) {
    // Scores run from 8 for p0 to 56 for p6, so player i has rank 7 - i.
    players.push_back(SignUp("p" + std::to_string(i)));
    Report(players.back(), 8 * (i + 1));  // p6 is first, p0 last
  }
  // p3 has rank 4, so two neighbours on each side give ranks 2 to 6, five entries with p3 in the
  // middle. The token belongs to p0: a player may ask about someone else.
  auto around = json::parse(Get("/v1/boards/main/players/" + players[3].id + "/around?n=2",
                                players[0].token)->body)["entries"];
  ASSERT_EQ(around.size(), 5u);
  EXPECT_EQ(around[0]["rank"], 2);
  EXPECT_EQ(around[2]["player"], players[3].id);
  EXPECT_EQ(around[2]["rank"], 4);
  EXPECT_EQ(around[4]["rank"], 6);
  // At the top the window is cut, not shifted past rank 1.
  auto top = json::parse(Get("/v1/boards/main/players/" + players[6].id + "/around?n=2",
                             players[0].token)->body)["entries"];
  // Rank 1 has nobody above, so only ranks 1, 2 and 3 remain.
  ASSERT_EQ(top.size(), 3u);
  EXPECT_EQ(top[0]["rank"], 1);
}

TEST_F(BoardApi, BadBodiesAreRefusedWith400) {
  Player p = SignUp("Ann");
  const std::string path = "/v1/boards/main/scores";
  // Each body breaks one thing, so a 400 points at that check. 9007199254740993 is 2^53 + 1, the
  // first whole number a double cannot hold, and Redis keeps sorted-set scores as doubles.
  const std::string bodies[] = {
      "not json",
      "[1,2]",
      json{{"score", 8}, {"rings", 1}, {"seconds", 1}}.dump(),                         // no player
      json{{"player", p.id}, {"score", "8"}, {"rings", 1}, {"seconds", 1}}.dump(),       // text
      json{{"player", p.id}, {"score", 8.5}, {"rings", 2}, {"seconds", 1}}.dump(),       // float
      json{{"player", p.id}, {"score", -8}, {"rings", 1}, {"seconds", 1}}.dump(),        // negative
      json{{"player", p.id}, {"score", 9007199254740993LL}, {"rings", 1}, {"seconds", 1}}.dump(),
      json{{"player", "../etc"}, {"score", 8}, {"rings", 1}, {"seconds", 1}}.dump(),
  };
  for (const auto& b : bodies) ExpectJsonError(Post(path, b, p.token), 400);
  // In turn: an empty name, one with nothing but control characters, and one that is too long.
  for (const std::string& name : {std::string(""), std::string("\x01\x02"), std::string(40, 'x')})
    ExpectJsonError(client_->Post("/v1/players", json{{"name", name}}.dump(), "application/json"), 400);
  ExpectJsonError(client_->Post("/v1/players", "{\"name\": 5}", "application/json"), 400);
  ExpectJsonError(Get("/v1/boards/main/top?n=0", p.token), 400);
  ExpectJsonError(Get("/v1/boards/main/top?n=abc", p.token), 400);
  ExpectJsonError(Get("/v1/boards/main/players/XYZ", p.token), 400);
  // A board name that is not ours is simply no board.
  ExpectJsonError(Post("/v1/boards/%7Bmain%7D/scores", "{}", p.token), 404);
}

TEST_F(BoardApi, TokensAreChecked) {
  Player ann = SignUp("Ann"), bob = SignUp("Bob");
  // An empty token makes Post leave the Authorization header out altogether, so this is the
  // missing-header case and not an empty bearer value.
  ExpectJsonError(Report({ann.id, ""}, 8), 401);                        // none
  ExpectJsonError(Report({ann.id, ann.id + ".00"}, 8), 401);            // wrong secret
  // Bob's token is valid in itself; it is refused because the body names Ann.
  ExpectJsonError(Report({ann.id, bob.token}, 8), 401);                 // someone else's
  ExpectJsonError(Report({ann.id, "garbage"}, 8), 401);
  // The id has the right shape, 32 lower-case hex digits, but was never signed up. The answer is
  // the same 401 as for a wrong secret.
  ExpectJsonError(Report({ann.id, std::string(32, 'a') + ".x"}, 8), 401);  // unknown player
  ExpectJsonError(Get("/v1/boards/main/top", ""), 401);
  ExpectJsonError(Get("/v1/boards/main/top", "x." + ann.token), 401);
  // The token is stored hashed, never as it was handed out.
  RedisAddress a;
  a.port = redis_->port();
  RedisClient c(a);
  // Reads the player's record directly from Redis, past the service, to see what is really stored.
  auto stored = c.Command({"HGET", "player:" + ann.id, "token"});
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->str.size(), 64u);
  EXPECT_EQ(ann.token.find(stored->str), std::string::npos);
  // The real token still works after the refused attempts, so failures do not lock the player out.
  EXPECT_EQ(Report(ann, 8)->status, 200);
}

TEST_F(BoardApi, ImplausibleScoresAre422AndOversizedBodies413) {
  Player p = SignUp("Ann");
  // Ten rings allow 80 points at most, and 100 seconds is ample for them, so only the points rule
  // can refuse this.
  ExpectJsonError(Report(p, 800, 10, 100), 422);  // more than 8 points a ring
  // 80 points from ten rings is exactly allowed, which leaves the time as the only reason to
  // refuse.
  ExpectJsonError(Report(p, 80, 10, 1), 422);     // ten rings in one second
  // This name would be too long anyway, which is a 400; the 413 shows that the body size is judged
  // first.
  std::string big = json{{"name", std::string(5000, 'x')}}.dump();
  ExpectJsonError(client_->Post("/v1/players", big, "application/json"), 413);
  // The refused reports must not have put the player on the board either.
  auto board = json::parse(Get("/v1/boards/main/top", p.token)->body)["entries"];
  EXPECT_TRUE(board.empty());
}

class BoardApiLimited : public BoardApi {
 protected:
  // Starts from the base settings, so only the two limits differ and the service still finds the
  // shared Redis.
  ServiceConfig Config() override {
    ServiceConfig c = BoardApi::Config();
    c.reportsPerPlayer = 3;
    c.signupsPerAddress = 4;
    return c;
  }
};

TEST_F(BoardApiLimited, RateLimitsAre429) {
  Player p = SignUp("Ann");
  // The three allowed reports are 8, 16 and 24, so the stored best must still be 24 after the
  // fourth, a 64, is refused.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Report(p, 8 * (i + 1))->status, 200);
  ExpectJsonError(Report(p, 64), 429);
  // The refused report changed nothing.
  EXPECT_EQ(json::parse(Get("/v1/boards/main/players/" + p.id, p.token)->body)["score"], 24);
  // Ann's sign-up was the first of four from this address; these three use up the rest, and the
  // next one is refused. Names need not be unique, so the repeated "x" is accepted.
  for (int i = 0; i < 3; ++i) SignUp("x");
  ExpectJsonError(client_->Post("/v1/players", json{{"name", "y"}}.dump(), "application/json"), 429);
}

TEST_F(BoardApi, NothingIsLostWhenTheServiceRestartsOrRedisIsKilled) {
  std::vector<Player> players;
  for (int i = 0; i < 8; ++i) players.push_back(SignUp("p" + std::to_string(i)));

  // Reports from several threads; each acknowledged best is remembered.
  std::atomic<bool> stop{false};
  // Needs no lock: the outer vector has its full size before the threads start, writer i touches
  // only acked[i], and the test reads the lists after joining.
  std::vector<std::vector<long long>> acked(players.size());
  std::vector<std::thread> writers;
  for (size_t i = 0; i < players.size(); ++i) {
    // i is captured by value because the loop changes it while the threads run. Everything else is
    // shared by reference and outlives them.
    writers.emplace_back([&, i] {
      httplib::Client c("127.0.0.1", port_);
      // Short timeouts keep a writer from hanging long on a request caught by the kill, so the
      // joins below finish soon.
      c.set_read_timeout(2, 0);
      c.set_connection_timeout(1, 0);
      for (long long score = 8; !stop && score < 100000; score += 8) {
        httplib::Headers h{{"Authorization", "Bearer " + players[i].token}};
        auto r = c.Post("/v1/boards/main/scores", h,
                        json{{"player", players[i].id}, {"score", score}, {"rings", score / 8},
                             {"seconds", score / 8}}.dump(),
                        "application/json");
        // Only a 200 is a promise. Errors and lost answers are skipped, since after the kill they
        // are expected.
        if (r && r->status == 200) acked[i].push_back(json::parse(r->body)["best"]);
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // The writers are still running, so the kill can fall between a write and its answer.
  redis_->Kill();  // mid-load
  stop = true;
  for (auto& t : writers) t.join();
  std::string why;
  ASSERT_TRUE(redis_->Start(&why)) << why;

  // And the service itself restarts: it keeps nothing that matters.
  StopService();
  // The new service is likely on another port; StartService also replaces the client used below.
  StartService();
  size_t total = 0;
  for (size_t i = 0; i < players.size(); ++i) {
    ASSERT_FALSE(acked[i].empty()) << "player " << i << " got no report through";
    total += acked[i].size();
    auto r = Get("/v1/boards/main/players/" + players[i].id, players[i].token);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200) << r->body;
    // At least, not equal: Redis may have saved a last report whose answer never arrived. A
    // writer's scores only rise, so back() is its highest acknowledged best.
    EXPECT_GE(json::parse(r->body)["score"].get<long long>(), acked[i].back())
        << "an acknowledged best was lost";
  }
  // More acknowledgements than players means that at least one player had several, so the kill met
  // real load.
  EXPECT_GT(total, players.size());
}

TEST_F(BoardApi, RedisDownIs503NotACrash) {
  Player p = SignUp("Ann");
  redis_->Stop();
  ExpectJsonError(Report(p, 8), 503);
  ExpectJsonError(client_->Post("/v1/players", json{{"name", "x"}}.dump(), "application/json"), 503);
  std::string why;
  // The same service keeps running throughout, so the next report shows that it recovers once
  // Redis is back, and that Ann's sign-up survived. It also leaves the shared server up for later
  // tests.
  ASSERT_TRUE(redis_->Start(&why)) << why;
  EXPECT_EQ(Report(p, 8)->status, 200);
}

}  // namespace
}  // namespace board
