/*
 * Answers leaderboard calls from one of two sources: a local table in entries_, saved as JSON, or
 * an OnlineBoard made by the constructor; a null online_ selects the local one. InitializeRuntime
 * has to come before Initialize, and requests are served only once sign-in has succeeded. Reports
 * and loads pass CanServe; local ones touch the table during the call and delay only the answer,
 * through After and then Deliver. The panel is separate: SyncView redraws it from Ranking() and
 * needs the widgets that BuildView creates and BindView hands over.
 */
#include "platform/services/leaderboard_standin.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "platform/services/service_settings.h"

namespace platform::services {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
namespace colors = kit::colors;

// Copied into entries_ by Load as ordinary rows without the player mark. Their order here matters
// only between equal scores, since Ranking sorts by score first.
struct Rival {
  const char* name;
  int64_t score;
};
// Spread so that a new player overtakes someone early and the top takes real play.
constexpr Rival kRivals[] = {{"Maya", 214}, {"Kenji", 160}, {"Lucas", 118}, {"Aisha", 84},
                             {"Noah", 57},  {"Elena", 31},  {"Omar", 12}};

double Latency() {
  return SettingNumber("leaderboard.latency_ms", 200, 0, 60000);
}
// Asked again for each local request, so a player who signed in and then went offline keeps
// signedIn_ while CanServe refuses them.
bool Online() {
  return SettingFlag("leaderboard.online", true);
}
// The local table stores this name with the player's first report; changing the setting later does
// not rename that row, because further reports update only the score.
std::string PlayerName() {
  return SettingText("leaderboard.player_name", "You");
}

const char* ScopeText(LeaderboardTimeScope s) {
  switch (s) {
    case LeaderboardTimeScope::Today:
      return "Today";
    case LeaderboardTimeScope::Week:
      return "This week";
    case LeaderboardTimeScope::AllTime:
      return "All time";
  }
  // Reached only by a value outside the enumerators; without it such a value would run off the end
  // of the function.
  return "All time";
}

}  // namespace

// The local table is loaded even if an online board follows. Both early returns leave online_
// null, which keeps the local table in use.
LeaderboardStandin::LeaderboardStandin(engine::PrefStore* store)
    : ServiceStandin("leaderboard"), store_(store) {
  Load();
  const std::string url = SettingText("leaderboard.url", "");
  if (url.empty()) return;
  if (!OnlineBoard::Available()) {
    engine::Log::Warning("leaderboard: this build has no online board; leaderboard.url ignored");
    return;
  }
  online_ = std::make_unique<OnlineBoard>(url, SettingText("leaderboard.board", "main"), store_,
                                          engine::MainThreadQueue::Main());
  engine::Log::Info("leaderboard: the board is online at " + url);
}

LeaderboardStandin::~LeaderboardStandin() {
  // Reset by hand so that the board goes before the callbacks stop; left to member destruction it
  // would go after this body, in the opposite order. The callbacks are stopped here because
  // delayed tasks capture this and use members that are gone once the base destructor runs.
  online_.reset();
  StopCallbacks();
}

// Only creates the widgets and returns pointers to them; nothing reacts to Close until BindView
// connects it.
LeaderboardView LeaderboardStandin::BuildView(GameObject& overlayRoot) {
  LeaderboardView v;
  v.root = &kit::Node(overlayRoot, "LeaderboardPanel", {0, 0},
                      {engine::kUIReferenceWidth, engine::kUIReferenceHeight});
  kit::Fill(*v.root, colors::kDim, true);
  // Kept clear of the toast strip above the bottom banner, so a toast never hides Close.
  const Vec2 size{960, 1400};
  // Offsets run from the parent's centre with y growing downward. The card is 1400 high, so top is
  // -700; Close, at top + 1310, is centred on 610 and ends at 680, 20 above the card's lower edge.
  const float centreY = -80, top = -size.y * 0.5f;
  GameObject& card = kit::Card(*v.root, "LeaderboardCard", {0, centreY}, size, 56, colors::kCard);
  GameObject& tag = kit::Node(card, "Tag", {-size.x * 0.5f + 50 + 165, top + 80}, {330, 76});
  kit::Rounded(tag, {330, 76}, 38, colors::kBoard, false);
  kit::Label(tag, "TagText", {0, 0}, {330, 76}, "Leaderboard", 40, colors::kWhite, true);
  v.title = &kit::Label(card, "Title", {0, top + 190}, {860, 80}, kPlayerHighScoreBoard, 64,
                        colors::kInk, true);
  v.scope = &kit::Label(card, "Scope", {0, top + 258}, {860, 56}, "", 46, colors::kMuted);
  // Rows are 100 high at a step of 112, which leaves gaps of 12. The eighth is centred on -700 +
  // 350 + 784 = 434 and ends at 484, clear of Close, which begins at 540.
  for (int i = 0; i < LeaderboardView::kRows; ++i) {
    LeaderboardRowView& r = v.rows[i];
    r.root =
        &kit::Node(card, "Row" + std::to_string(i + 1), {0, top + 350 + 112.0f * i}, {860, 100});
    r.background = &kit::Rounded(*r.root, {860, 100}, 28, Color::RGB(0xf4f6f9), false);
    // The row spans -430 to 430. The rank is centred on -340 and 100 wide, so it starts at -390;
    // the score ends at 390, which gives both sides a margin of 40.
    r.rank =
        &kit::Label(*r.root, "Rank", {-430 + 40 + 50, 0}, {100, 80}, "", 48, colors::kMuted, true);
    r.name = &kit::Label(*r.root, "Name", {-430 + 170 + 220, 0}, {440, 80}, "", 48, colors::kInk,
                         false, engine::TextAlign::Left);
    r.score = &kit::Label(*r.root, "Score", {430 - 40 - 110, 0}, {220, 80}, "", 48, colors::kInk,
                          true, engine::TextAlign::Right);
  }
  // Shares its space with the rows; SyncView shows it only when there is no row to draw.
  v.empty =
      &kit::Label(card, "Empty", {0, top + 700}, {820, 200}, "No scores yet.", 50, colors::kMuted);
  v.close = kit::AddButton(card, "Close", {0, top + 1310}, {560, 140}, "Close", "LeaderboardClose",
                           colors::kBoard);
  v.root->SetActive(false);
  return v;
}

// Keeps a copy of the widget pointers, so the widgets must stay alive while this object draws, and
// Close must not be clicked after this object is gone. The closing SyncView applies the current
// state, so a panel opened before binding appears now.
void LeaderboardStandin::BindView(const LeaderboardView& view) {
  view_ = view;
  if (view_.close.button) view_.close.button->onClick = [this] { ClosePanel(); };
  SyncView();
}

// ---- sign-in ------------------------------------------------------------------------------

void LeaderboardStandin::Initialize() {
  // A call during a running sign-in is dropped, with no event of its own. A missing run-time is
  // reported to the failure handlers without the local latency.
  if (online_) {
    if (online_->signingIn()) return;
    if (!runtime_) {
      engine::Log::Warning("leaderboard: sign-in before the run-time was initialised");
      auto failed = signInFailed_.Snapshot();
      Deliver([failed] {
        for (auto& h : failed) h();
      });
      return;
    }
    // The outcome's handlers are picked now, on the game loop; they run on the board's thread.
    online_->SignIn(PlayerName(), [ok = signInSucceeded_.Snapshot(),
                                   failed = signInFailed_.Snapshot()](bool success) {
      for (auto& h : success ? ok : failed) h();
    });
    return;
  }
  if (signingIn_) return;
  // Stays set until the delayed task below runs, so overlapping calls share one outcome. A call
  // after that signs in anew, and if it fails the player is signed out.
  signingIn_ = true;
  // The outcome is fixed here, before the delay; initialising the run-time or changing the setting
  // during the wait does not alter it.
  bool ok = runtime_ && Online();
  if (!runtime_) engine::Log::Warning("leaderboard: sign-in before the run-time was initialised");
  After(Latency(), [this, ok] {
    signingIn_ = false;
    signedIn_ = ok;
    // Picked after the delay, so a handler added while sign-in is pending is still called, unlike
    // in the online branch. Deliver gets a copy and does not touch the list from the callback
    // thread.
    auto handlers = (ok ? signInSucceeded_ : signInFailed_).Snapshot();
    if (!handlers.empty())
      Deliver([handlers = std::move(handlers)] {
        for (auto& h : handlers) h();
      });
  });
}

HandlerId LeaderboardStandin::AddSignInSucceeded(std::function<void()> handler) {
  return signInSucceeded_.Add(std::move(handler));
}

HandlerId LeaderboardStandin::AddSignInFailed(std::function<void()> handler) {
  return signInFailed_.Add(std::move(handler));
}

bool LeaderboardStandin::RemoveHandler(HandlerId id) {
  return signInSucceeded_.Remove(id) || signInFailed_.Remove(id);
}

// ---- requests -----------------------------------------------------------------------------

bool LeaderboardStandin::KnownBoard(const std::string& name) const {
  // Both names lead to the same single table. That is why requests use the name only for this
  // check and then pass it back to the callback as the caller wrote it.
  const std::string id = SettingText("leaderboard.id", defaults::kLeaderboardId);
  return name == kPlayerHighScoreBoard || name == id;
}

// The checks run from the most basic condition up, and `what` serves only the log text. The
// run-time warning is logged once per object, the unknown-name warning every time, and a player
// who is not signed in is refused without a message.
bool LeaderboardStandin::CanServe(const std::string& name, const char* what) {
  if (!runtime_) {
    if (!warnedRuntime_)
      engine::Log::Warning(std::string("leaderboard: ") + what +
                           " before the run-time was initialised");
    warnedRuntime_ = true;
    return false;
  }
  if (!KnownBoard(name)) {
    engine::Log::Warning("leaderboard: no leaderboard is named '" + name + "'");
    return false;
  }
  // The conditional covers the whole rest of the line: with an online board only its own sign-in
  // state counts, and the leaderboard.online setting is not consulted.
  return online_ ? online_->signedIn() : signedIn_ && Online();
}

void LeaderboardStandin::ReportScore(int64_t value, const std::string& name,
                                     std::function<void(bool success)> onResult) {
  const bool ok = CanServe(name, "report");
  // A refused online report falls through to the shared ending, where ok is false: entries_ stays
  // untouched and the caller gets a delayed failure.
  if (online_ && ok) {
    online_->Report(value, [cb = std::move(onResult)](bool success) {
      if (cb) cb(success);
    });
    return;
  }
  if (ok) {
    // The table holds the player's best, not a history. A first report of 120 adds a row, a later
    // 90 changes nothing and 150 replaces the 120; all three report success. The change is made at
    // once, so Ranking() shows it before onResult runs.
    auto it = std::find_if(entries_.begin(), entries_.end(), [](auto& e) { return e.player; });
    if (it == entries_.end()) {
      entries_.push_back({PlayerName(), value, true});
      Save();
    } else if (value > it->score) {
      it->score = value;
      Save();
    }
    if (panelOpen_) SyncView();
  }
  // Carries the result decided above; After supplies the wait and Deliver the change of thread.
  After(Latency(), [this, ok, cb = std::move(onResult)] {
    if (cb) Deliver([cb, ok] { cb(ok); });
  });
}

void LeaderboardStandin::LoadLocalUserScore(
    const std::string& name,
    std::function<void(const std::string& name, std::optional<int64_t> score)> onLoaded) {
  // When the board refuses, the code below answers instead, with no score and after the local
  // latency.
  if (online_ && CanServe(name, "score load")) {
    online_->LoadMine([name, cb = std::move(onLoaded)](bool, std::optional<BoardEntry> mine) {
      if (cb) cb(name, mine ? std::optional<int64_t>(mine->score) : std::nullopt);
    });
    return;
  }
  // Read before the delay, so a report made meanwhile is not in the answer. A refused request and
  // a player without a score both arrive as nullopt, and the caller cannot tell them apart.
  std::optional<int64_t> score = CanServe(name, "score load") ? playerBest() : std::nullopt;
  After(Latency(), [this, name, score, cb = std::move(onLoaded)] {
    if (cb) Deliver([cb, name, score] { cb(name, score); });
  });
}

void LeaderboardStandin::LoadScores(
    const std::string& name, int firstRank, int count, LeaderboardTimeScope, LeaderboardUserScope,
    std::function<void(const std::string& name, const std::vector<LeaderboardScore>& scores)>
        onLoaded) {
  std::vector<LeaderboardScore> page;
  if (online_ && CanServe(name, "score list") && count > 0) {
    // Ranks start at 1, and a lower firstRank is raised to it. The board is asked for its top
    // rows, so the page is cut out of the answer: firstRank 4 with count 3 loads the top 6 and
    // keeps ranks 4 to 6.
    const int from = std::max(1, firstRank);
    online_->LoadTop(from + count - 1, [name, from, me = online_->playerId(),
                                        cb = std::move(onLoaded)](bool,
                                                                  std::vector<BoardEntry> entries) {
      std::vector<LeaderboardScore> scores;
      for (const auto& e : entries)
        if (e.rank >= from) scores.push_back({e.score, e.rank, e.name, e.player == me});
      if (cb) cb(name, scores);
    });
    return;
  }
  if (CanServe(name, "score list") && count > 0) {
    // Every score here is recent and everyone is in the one global list, so the scopes do not
    // narrow anything.
    std::vector<LeaderboardScore> all = Ranking();
    // Turns the rank into an index: rank 4 starts at index 3. A page past the end is cut short, so
    // rank 7 with count 5 gives two rows from a table of eight, and a start beyond the table gives
    // none.
    const size_t from = static_cast<size_t>(std::max(1, firstRank) - 1);
    for (size_t i = from; i < all.size() && page.size() < static_cast<size_t>(count); ++i)
      page.push_back(all[i]);
  }
  After(Latency(), [this, name, page = std::move(page), cb = std::move(onLoaded)] {
    if (cb) Deliver([cb, name, page] { cb(name, page); });
  });
}

std::vector<LeaderboardScore> LeaderboardStandin::Ranking() const {
  std::vector<LeaderboardScore> out;
  if (online_) {
    // The board as last fetched: its top, then the player's own row when below it.
    const std::string& me = online_->playerId();
    // Keeps the player from being listed twice, as the separately fetched own row may also be
    // among the top rows.
    bool mineListed = false;
    for (const auto& e : online_->lastEntries()) {
      out.push_back({e.score, e.rank, e.name, e.player == me});
      mineListed = mineListed || e.player == me;
    }
    if (auto mine = online_->lastMine(); mine && !mineListed)
      out.push_back({mine->score, mine->rank, PlayerName(), true});
    return out;
  }
  out.reserve(entries_.size());
  // Equal scores keep the table's order (whoever got there first ranks higher): the position
  // rides along in `rank` until the sort is done.
  for (const Entry& e : entries_)
    out.push_back({e.score, static_cast<int>(out.size()), e.name, e.player});
  // std::sort does not keep the order of equals, so the position has to decide. If the player's
  // first report is 57, they sit at position 7 behind Noah's 57 at position 4; Noah becomes rank 5
  // and the player rank 6.
  std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
    return a.value != b.value ? a.value > b.value : a.rank < b.rank;
  });
  // Replaces the positions with ranks from 1, so equal scores still get different ranks.
  for (size_t i = 0; i < out.size(); ++i) out[i].rank = static_cast<int>(i) + 1;
  return out;
}

std::optional<int64_t> LeaderboardStandin::playerBest() const {
  // Online this is the last fetched value, so it can trail a report until the board has answered.
  if (online_) {
    auto mine = online_->lastMine();
    return mine ? std::optional<int64_t>(mine->score) : std::nullopt;
  }
  for (const Entry& e : entries_)
    if (e.player) return e.score;
  return std::nullopt;
}

// ---- the panel ----------------------------------------------------------------------------

void LeaderboardStandin::ShowLeaderboards() {
  ShowLeaderboard(kPlayerHighScoreBoard);
}

void LeaderboardStandin::ShowLeaderboard(const std::string& name) {
  ShowLeaderboard(name, LeaderboardTimeScope::AllTime);
}

void LeaderboardStandin::ShowLeaderboard(const std::string& name, LeaderboardTimeScope scope) {
  // Needs sign-in but does not ask Online(), so the local table can still be viewed while requests
  // are refused.
  if (!runtime_ || !IsInitialized()) {
    engine::Log::Warning("leaderboard: the leaderboard screen needs a signed-in player");
    return;
  }
  if (!KnownBoard(name)) {
    engine::Log::Warning("leaderboard: no leaderboard is named '" + name + "'");
    return;
  }
  OpenPanel(scope);
}

void LeaderboardStandin::OpenPanel(LeaderboardTimeScope scope) {
  // Has to be set before SyncView, which hides the panel otherwise.
  panelOpen_ = true;
  panelScope_ = scope;
  if (online_) {
    // The panel shows what it has at once and fills in as the board answers.
    online_->LoadTop(LeaderboardView::kRows, nullptr);
    // Neither load needs a callback: OnAdvance notices the new data by the board's generation and
    // redraws.
    online_->LoadMine(nullptr);
  }
  SyncView();
}

void LeaderboardStandin::NoteRun(int64_t score, int rings, int seconds) {
  // Only the online board takes run details; the local table ignores them.
  if (online_) online_->NoteRun({score, rings, seconds});
}

void LeaderboardStandin::OnAdvance(double) {
  if (!online_ || !panelOpen_) return;
  // Redraws only when the board has changed since the last drawing, so an open panel does not
  // rewrite its texts on each advance.
  if (online_->generation() != shownGeneration_) SyncView();
}

void LeaderboardStandin::ClosePanel() {
  panelOpen_ = false;
  SyncView();
}

void LeaderboardStandin::SyncView() {
  if (!view_.root) return;
  view_.root->SetActive(panelOpen_);
  if (!panelOpen_) return;
  // Noted before Ranking() reads the board. Should an update land in between, the older number
  // makes OnAdvance draw once more; noted afterwards, that update could be missed.
  if (online_) shownGeneration_ = online_->generation();
  view_.scope->SetText(online_ && online_->status() != "online"
                           ? online_->status()
                           : std::string(ScopeText(panelScope_)) + " · Global");
  // The rows below are pointers into this vector, so it must stay alive and unchanged until the
  // loop has finished.
  std::vector<LeaderboardScore> ranking = Ranking();
  // The top rows, and the player on the last one when they rank below them.
  std::vector<const LeaderboardScore*> rows;
  for (const auto& s : ranking)
    if (rows.size() < static_cast<size_t>(LeaderboardView::kRows)) rows.push_back(&s);
  auto player =
      std::find_if(ranking.begin(), ranking.end(), [](auto& s) { return s.isLocalPlayer; });
  // A player at rank 8 already has the last row; at rank 9 they take it over and the row reads 9.
  // Finding a player means the ranking is not empty, so rows.back() exists.
  if (player != ranking.end() && player->rank > LeaderboardView::kRows) rows.back() = &*player;
  view_.empty->gameObject().SetActive(rows.empty());
  for (int i = 0; i < LeaderboardView::kRows; ++i) {
    LeaderboardRowView& r = view_.rows[i];
    const bool used = i < static_cast<int>(rows.size());
    r.root->SetActive(used);
    if (!used) continue;
    const LeaderboardScore& s = *rows[i];
    r.rank->SetText(std::to_string(s.rank));
    r.name->SetText(s.isLocalPlayer ? s.playerName + "  (you)" : s.playerName);
    r.score->SetText(std::to_string(s.value));
    // Row widgets are reused, so colour and weight are set both ways; otherwise a row the player
    // has left would stay marked.
    r.background->color = s.isLocalPlayer ? Color::RGB(0xfde7d0) : Color::RGB(0xf4f6f9);
    r.name->bold = s.isLocalPlayer;
  }
}

// ---- persistence --------------------------------------------------------------------------

void LeaderboardStandin::Load() {
  entries_.clear();
  if (store_ && store_->HasKey(kStoreKey)) {
    // The last argument turns exceptions off: broken text comes back as a discarded value, which
    // the next test catches.
    nlohmann::json j = nlohmann::json::parse(store_->GetString(kStoreKey), nullptr, false);
    if (!j.is_discarded() && j.is_object() && j.contains("scores") && j["scores"].is_array()) {
      for (auto& e : j["scores"]) {
        // Bad rows are skipped one by one and the rest kept. A score must be a JSON integer, so
        // 57.0 is skipped too.
        if (!e.is_object() || !e.contains("name") || !e["name"].is_string() ||
            !e.contains("score") || !e["score"].is_number_integer())
          continue;
        entries_.push_back(
            {e["name"].get<std::string>(), e["score"].get<int64_t>(), e.value("player", false)});
      }
      // A well-formed table is taken as it is, even if no row survived; the rivals are not added
      // again.
      return;
    }
    engine::Log::Warning(std::string("leaderboard: the saved table under '") + kStoreKey +
                         "' is unreadable; starting a fresh one");
  }
  // The rivals are the same every time, so a table nobody played on is not written down.
  for (const Rival& r : kRivals) entries_.push_back({r.name, r.score, false});
}

// Writes the rivals along with the player, in table order, which preserves the ranking of ties.
// After the first save the rivals come from the store, so editing kRivals no longer affects that
// table.
void LeaderboardStandin::Save() {
  if (!store_) return;
  nlohmann::json scores = nlohmann::json::array();
  for (const Entry& e : entries_)
    scores.push_back({{"name", e.name}, {"score", e.score}, {"player", e.player}});
  store_->SetString(kStoreKey, nlohmann::json{{"version", 1}, {"scores", scores}}.dump());
}

}  // namespace platform::services
