#include "platform/store/salvage.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>

namespace platform {
namespace {

constexpr int kKindInt = 0;
constexpr int kKindText = 1;
constexpr size_t kHeaderSize = 100;
// The name SQLite gives the index behind the table's unique key.
constexpr const char* kKeyIndex = "sqlite_autoindex_prefs_1";

using Value = std::variant<int, std::string>;

struct Row {
  bool hasKey = false;  // the empty text is a key like any other
  std::string key;
  std::optional<Value> value;  // empty: the row is there but its value is not one of ours
};

/// One entry of the key index and its neighbours in key order.
struct IndexEntry {
  std::string key;
  std::optional<std::string> before, after;

  /// Whether `k` belongs between the neighbours, where this entry sits.
  bool Fits(const std::string& k) const {
    return (!before || *before < k) && (!after || k < *after);
  }
};

/// What one reading of one copy of the file gave.
struct Reading {
  bool readable = false;
  std::map<sqlite3_int64, Row> rows;
  /// Where a scan stopped on damage: the last row read before it, from each end.
  bool forwardBroke = false;
  bool backwardBroke = false;
  sqlite3_int64 lastForward = 0;
  sqlite3_int64 lastBackward = 0;
  /// Keys as the unique index holds them, by row, with the keys of the entries on either side.
  std::map<sqlite3_int64, IndexEntry> indexKeys;
  /// Rows taken from the bytes of pages SQLite would not read.
  int pageRows = 0;
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

bool IsRegular(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void RemoveScratch(const std::string& scratch) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) ::unlink((scratch + suffix).c_str());
}

int PageSizeOf(const std::string& bytes) {
  if (bytes.size() < kHeaderSize) return 0;
  int size = (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
  if (size == 1) return 65536;
  if (size < 512 || (size & (size - 1)) != 0) return 0;
  return size;
}

/// The header with every field SQLite checks before reading put back to what this store
/// always writes. Returns the bytes unchanged when nothing needed mending.
std::string MendHeader(std::string bytes, int pageSize, bool withWal) {
  static constexpr char kMagic[] = "SQLite format 3";
  for (size_t i = 0; i < sizeof kMagic; ++i) bytes[i] = kMagic[i];
  bytes[16] = static_cast<char>(pageSize == 65536 ? 0 : (pageSize >> 8) & 0xff);
  bytes[17] = static_cast<char>(pageSize == 65536 ? 1 : pageSize & 0xff);
  // 2 = write-ahead log: only then does SQLite read a -wal that came with the file.
  const char version = withWal ? 2 : 1;
  bytes[18] = version;
  bytes[19] = version;
  bytes[20] = 0;  // no bytes reserved at the end of a page
  bytes[21] = 64;
  bytes[22] = 32;
  bytes[23] = 32;
  // Schema format 1 to 4 and text encoding UTF-8, as the file was created.
  if (bytes[44] != 0 || bytes[45] != 0 || bytes[46] != 0 || bytes[47] < 1 || bytes[47] > 4) {
    bytes[44] = bytes[45] = bytes[46] = 0;
    bytes[47] = 4;
  }
  if (bytes[56] != 0 || bytes[57] != 0 || bytes[58] != 0 || bytes[59] != 1) {
    bytes[56] = bytes[57] = bytes[58] = 0;
    bytes[59] = 1;
  }
  return bytes;
}

/// Keys are written by the game as readable text: no control bytes, valid UTF-8.
bool LooksLikeText(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7f) return false;
    if (c < 0x80) continue;
    int follow;
    if (c >= 0xc2 && c <= 0xdf) {
      follow = 1;
    } else if (c >= 0xe0 && c <= 0xef) {
      follow = 2;
    } else if (c >= 0xf0 && c <= 0xf4) {
      follow = 3;
    } else {
      return false;
    }
    if (i + follow >= text.size()) return false;
    for (int k = 1; k <= follow; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80) return false;
    }
    i += follow;
  }
  return true;
}

std::optional<Value> ValueOf(sqlite3_stmt* stmt, int kindCol, int intCol, int textCol) {
  if (sqlite3_column_type(stmt, kindCol) != SQLITE_INTEGER) return std::nullopt;
  const sqlite3_int64 kind = sqlite3_column_int64(stmt, kindCol);
  if (kind == kKindInt && sqlite3_column_type(stmt, intCol) == SQLITE_INTEGER) {
    const sqlite3_int64 v = sqlite3_column_int64(stmt, intCol);
    if (v >= INT_MIN && v <= INT_MAX) return Value(static_cast<int>(v));
  } else if (kind == kKindText && sqlite3_column_type(stmt, textCol) == SQLITE_TEXT) {
    const auto* text = static_cast<const char*>(sqlite3_column_blob(stmt, textCol));
    return Value(std::string(text ? text : "", sqlite3_column_bytes(stmt, textCol)));
  }
  return std::nullopt;
}

/// Steps one scan over the table's rows until it ends or runs into damage. Returns false when
/// it stopped on damage; `last` is the last row read.
bool ScanRows(sqlite3* db, const char* sql, Reading& reading, sqlite3_int64* last) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
    sqlite3_finalize(stmt);
    return false;
  }
  reading.readable = true;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const sqlite3_int64 rowid = sqlite3_column_int64(stmt, 0);
    *last = rowid;
    // The scan from the far end stops where the first one got to.
    if (reading.rows.contains(rowid)) break;
    Row row;
    if (sqlite3_column_type(stmt, 1) == SQLITE_TEXT) {
      const auto* key = static_cast<const char*>(sqlite3_column_blob(stmt, 1));
      row.hasKey = true;
      row.key.assign(key ? key : "", sqlite3_column_bytes(stmt, 1));
      row.value = ValueOf(stmt, 2, 3, 4);
    }
    reading.rows.emplace(rowid, std::move(row));
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

/// The index's own copy of each key, with its neighbours, for telling which copy of a key
/// that differs between table and index was damaged (see Resolve).
void ReadIndexKeys(sqlite3* db, Reading& reading) {
  const std::string sql =
      std::string("SELECT key, rowid FROM prefs INDEXED BY ") + kKeyIndex + " ORDER BY key";
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
    sqlite3_finalize(stmt);
    return;
  }
  std::vector<std::pair<std::string, sqlite3_int64>> entries;
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT) continue;
    const auto* key = static_cast<const char*>(sqlite3_column_blob(stmt, 0));
    entries.emplace_back(std::string(key ? key : "", sqlite3_column_bytes(stmt, 0)),
                         sqlite3_column_int64(stmt, 1));
  }
  sqlite3_finalize(stmt);
  for (size_t i = 0; i < entries.size(); ++i) {
    IndexEntry entry{entries[i].first, std::nullopt, std::nullopt};
    if (i > 0) entry.before = entries[i - 1].first;
    if (i + 1 < entries.size()) entry.after = entries[i + 1].first;
    reading.indexKeys.emplace(entries[i].second, std::move(entry));
  }
}

/// Reads a varint of SQLite's file format at `at` (1 to 9 bytes); false past `end`.
bool ReadVarint(const unsigned char* data, size_t end, size_t& at, uint64_t& value) {
  value = 0;
  for (int i = 0; i < 9; ++i) {
    if (at >= end) return false;
    const unsigned char b = data[at++];
    if (i == 8) {
      value = (value << 8) | b;
      return true;
    }
    value = (value << 7) | (b & 0x7f);
    if (!(b & 0x80)) return true;
  }
  return true;
}

/// Bytes of a column's body for its serial type; -1 for a float or a value of no use here.
int64_t BodySize(uint64_t type) {
  static constexpr int kIntSizes[] = {0, 1, 2, 3, 4, 6, 8};
  if (type <= 6) return kIntSizes[type];
  if (type == 8 || type == 9) return 0;
  if (type >= 12) return static_cast<int64_t>((type - 12) / 2);
  return -1;
}

int64_t IntOf(const unsigned char* p, uint64_t type) {
  if (type == 8) return 0;
  if (type == 9) return 1;
  const int64_t size = BodySize(type);
  int64_t v = static_cast<signed char>(p[0]);  // big-endian two's complement
  for (int64_t i = 1; i < size; ++i) v = (v << 8) | p[i];
  return v;
}

/// One table row of ours starting at `at` in a page, if the bytes there are exactly that: a
/// cell with a rowid and a four-column record (key text, ivalue, tvalue, kind) of the shape
/// the store writes, all within the page. `length` receives the cell's size.
std::optional<std::pair<sqlite3_int64, Row>> CellAt(const unsigned char* page, size_t size,
                                                    size_t at, size_t& length) {
  const size_t start = at;
  uint64_t payload = 0, rowid = 0, headerSize = 0;
  if (!ReadVarint(page, size, at, payload) || !ReadVarint(page, size, at, rowid)) return {};
  // Longer payloads spill to overflow pages, which are not followed.
  if (payload < 5 || payload > size - 35 || at + payload > size) return {};
  const size_t record = at;
  if (!ReadVarint(page, size, at, headerSize) || headerSize < 5 || headerSize > 40) return {};
  uint64_t types[4];
  int64_t bodies = 0;
  for (uint64_t& type : types) {
    if (at >= record + headerSize || !ReadVarint(page, size, at, type)) return {};
    const int64_t body = BodySize(type);
    if (body < 0) return {};
    bodies += body;
  }
  if (at != record + headerSize || headerSize + bodies != payload) return {};
  const bool keyIsText = types[0] >= 13 && types[0] % 2 == 1;
  const bool kindIsInt = types[3] == 8 || types[3] == 9 || types[3] == 1;
  if (!keyIsText || !kindIsInt) return {};
  const unsigned char* body = page + record + headerSize;
  const unsigned char* ivalue = body + BodySize(types[0]);
  const unsigned char* tvalue = ivalue + BodySize(types[1]);
  const unsigned char* kind = tvalue + BodySize(types[2]);
  Row row;
  row.hasKey = true;
  row.key.assign(reinterpret_cast<const char*>(body), BodySize(types[0]));
  const int64_t kindValue = IntOf(kind, types[3]);
  const bool intValue = types[1] >= 1 && types[1] <= 9 && types[1] != 7 && types[2] == 0;
  const bool textValue = types[1] == 0 && types[2] >= 13 && types[2] % 2 == 1;
  if (kindValue == kKindInt && intValue) {
    const int64_t v = IntOf(ivalue, types[1]);
    if (v < INT_MIN || v > INT_MAX) return {};
    row.value = Value(static_cast<int>(v));
  } else if (kindValue == kKindText && textValue) {
    row.value = Value(std::string(reinterpret_cast<const char*>(tvalue), BodySize(types[2])));
  } else {
    return {};
  }
  length = record + payload - start;
  return std::make_pair(static_cast<sqlite3_int64>(rowid), std::move(row));
}

/// Pages on the free list: their old rows were deleted or moved, so they must not come back.
std::set<size_t> FreePages(const std::string& bytes, size_t pageSize) {
  std::set<size_t> free;
  const size_t pages = bytes.size() / pageSize;
  auto u32 = [&](size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
    return static_cast<size_t>(p[0]) << 24 | static_cast<size_t>(p[1]) << 16 |
           static_cast<size_t>(p[2]) << 8 | p[3];
  };
  for (size_t trunk = u32(32); trunk >= 1 && trunk <= pages && !free.contains(trunk);) {
    free.insert(trunk);
    const size_t base = (trunk - 1) * pageSize;
    const size_t leaves = std::min(u32(base + 4), pageSize / 4 - 2);
    for (size_t i = 0; i < leaves; ++i) free.insert(u32(base + 8 + 4 * i));
    trunk = u32(base);
  }
  return free;
}

/// Reads our rows straight from the bytes of every page but the first (the schema) and the
/// free ones, for the rows SQLite could not reach: a page whose header or cell list is
/// damaged still holds its cells intact, and only a cell of exactly our record's shape is
/// taken. Rows already read by SQLite are left as SQLite read them.
void ReadPagesByHand(const std::string& bytes, size_t pageSize, Reading& reading) {
  if (pageSize < 512 || bytes.size() < 2 * pageSize) return;
  const std::set<size_t> free = FreePages(bytes, pageSize);
  std::map<sqlite3_int64, Row> found;
  std::set<sqlite3_int64> twice;
  for (size_t page = 2; page * pageSize <= bytes.size(); ++page) {
    if (free.contains(page)) continue;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data()) + (page - 1) * pageSize;
    for (size_t at = 8; at < pageSize;) {
      size_t length = 0;
      auto cell = CellAt(data, pageSize, at, length);
      if (!cell) {
        ++at;
        continue;
      }
      at += length;
      if (reading.rows.contains(cell->first)) continue;
      if (!found.emplace(cell->first, std::move(cell->second)).second) twice.insert(cell->first);
    }
  }
  for (auto& [rowid, row] : found) {
    // Two copies of one row (an old page not on the free list): neither can be trusted.
    if (twice.contains(rowid)) continue;
    reading.rows.emplace(rowid, std::move(row));
    ++reading.pageRows;
  }
  if (reading.pageRows > 0) reading.readable = true;
}

Reading ReadCopy(const std::string& scratch) {
  Reading reading;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(scratch.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    sqlite3_close_v2(db);
    return reading;
  }
  // Lets SQLite read a file shorter than its header claims (cut off by a full disk or a bad
  // copy) instead of refusing it whole. Nothing is ever written through this connection.
  sqlite3_db_config(db, SQLITE_DBCONFIG_WRITABLE_SCHEMA, 1, nullptr);
  // The table itself, not the (possibly damaged) index, from both ends so that one bad page
  // in the middle costs only the rows on it.
  reading.forwardBroke =
      !ScanRows(db, "SELECT rowid, key, kind, ivalue, tvalue FROM prefs NOT INDEXED ORDER BY rowid",
                reading, &reading.lastForward);
  if (reading.readable && reading.forwardBroke) {
    reading.backwardBroke = !ScanRows(
        db, "SELECT rowid, key, kind, ivalue, tvalue FROM prefs NOT INDEXED ORDER BY rowid DESC",
        reading, &reading.lastBackward);
  }
  if (reading.readable) ReadIndexKeys(db, reading);
  sqlite3_close_v2(db);
  return reading;
}

/// Whether SQLite's reading left rows behind: it stopped on damage, or the index knows rows
/// that the table scan did not return (a damaged cell list reads as fewer rows, not an error).
bool Incomplete(const Reading& reading) {
  if (!reading.readable || reading.forwardBroke) return true;
  for (const auto& [rowid, entry] : reading.indexKeys) {
    if (!reading.rows.contains(rowid)) return true;
  }
  return false;
}

Salvage Resolve(const Reading& reading) {
  Salvage out;
  out.readable = reading.readable;
  for (const auto& [rowid, row] : reading.rows) {
    std::string key = row.key;
    // The index holds a second copy of every key, in key order. When the two copies differ,
    // the damaged one is the one out of order at the entry's place: a byte changed in the
    // table leaves the index entry in order and the table's key out of it. When both fit (or
    // neither does), a copy holding control bytes or broken UTF-8 is the damaged one; failing
    // that there is no telling, and the row's own key is kept.
    if (auto it = reading.indexKeys.find(rowid);
        row.hasKey && it != reading.indexKeys.end() && it->second.key != key) {
      const IndexEntry& entry = it->second;
      const bool indexFits = entry.Fits(entry.key), tableFits = entry.Fits(key);
      const bool indexText = LooksLikeText(entry.key), tableText = LooksLikeText(key);
      if ((indexFits && !tableFits) || (indexFits == tableFits && indexText && !tableText)) {
        out.lost.push_back("the key '" + key + "' of row " + std::to_string(rowid) +
                           " was damaged; restored it as '" + entry.key + "' from the index");
        key = entry.key;
      } else {
        out.lost.push_back("the key '" + key + "' of row " + std::to_string(rowid) + " reads '" +
                           entry.key + "' in the index; kept the row's own");
      }
    }
    if (!row.hasKey || !row.value) {
      out.lost.push_back("row " + std::to_string(rowid) + " ('" + key +
                         "') holds no readable value");
      continue;
    }
    // Rows come in the order they were first written: a later row for the same key is the
    // copy written after the index lost track of the first one.
    if (out.values.contains(key)) {
      out.lost.push_back("an older copy of '" + key + "' was dropped");
    }
    out.values.insert_or_assign(key, *row.value);
  }
  if (reading.pageRows > 0) {
    out.lost.push_back(std::to_string(reading.pageRows) +
                       " rows were read from the bytes of pages SQLite could not read");
  }
  std::string keys;
  for (const auto& [rowid, entry] : reading.indexKeys) {
    if (reading.rows.contains(rowid)) continue;
    keys += (keys.empty() ? "" : ", ") + ("'" + entry.key + "'");
  }
  if (!keys.empty()) {
    out.lost.push_back("the rows of " + keys + " could not be read");
  } else if (reading.forwardBroke && reading.indexKeys.empty()) {
    // Without the index what is missing is known only roughly.
    std::string stretch = "rows after row " + std::to_string(reading.lastForward);
    if (reading.lastBackward > 0)
      stretch += " and before row " + std::to_string(reading.lastBackward);
    out.lost.push_back(stretch + " could not be read");
  }
  return out;
}

}  // namespace

Salvage SalvagePrefs(const std::string& damagedPath, bool withWal, const std::string& scratchPath) {
  Salvage best;
  if (!IsRegular(damagedPath)) {
    best.lost.push_back("it is not a file, so there was nothing to read");
    return best;
  }
  const std::string bytes = ReadAll(damagedPath);
  std::string wal;
  if (withWal && IsRegular(damagedPath + "-wal")) wal = ReadAll(damagedPath + "-wal");
  if (bytes.size() < kHeaderSize) {
    best.lost.push_back("it is too short to hold any saved value");
    return best;
  }

  // The file as it is first, then with its header mended: one changed byte there makes
  // SQLite refuse a file whose every row is still intact.
  std::vector<std::string> copies = {bytes};
  const int headerPageSize = PageSizeOf(bytes);
  std::vector<int> pageSizes;
  if (headerPageSize) pageSizes.push_back(headerPageSize);
  for (int size = 512; size <= 65536; size *= 2) {
    if (size != headerPageSize && bytes.size() % size == 0) pageSizes.push_back(size);
  }
  for (int size : pageSizes) {
    std::string mended = MendHeader(bytes, size, !wal.empty());
    if (mended != bytes) copies.push_back(std::move(mended));
  }

  size_t bestRows = 0;
  bool bestMended = false, bestClean = false;
  for (size_t i = 0; i < copies.size(); ++i) {
    RemoveScratch(scratchPath);
    if (!WriteAll(scratchPath, copies[i]) ||
        (!wal.empty() && !WriteAll(scratchPath + "-wal", wal))) {
      RemoveScratch(scratchPath);
      best.lost.push_back("no room for a working copy next to it");
      return best;
    }
    Reading reading = ReadCopy(scratchPath);
    RemoveScratch(scratchPath);
    // Rows SQLite could not reach are read from the pages themselves, unless a log came with
    // the file: its pages may then be older than the rows the log holds. A copy SQLite read
    // whole beats any that needed reading by hand.
    const bool clean = !Incomplete(reading);
    if (!clean && wal.empty()) {
      ReadPagesByHand(copies[i], static_cast<size_t>(PageSizeOf(copies[i])), reading);
    }
    if (!reading.readable) continue;
    if (!best.readable || (clean && !bestClean) ||
        (clean == bestClean && reading.rows.size() > bestRows)) {
      best = Resolve(reading);
      bestRows = reading.rows.size();
      bestMended = i > 0;
      bestClean = clean;
    }
    if (clean) break;
  }
  if (!best.readable) {
    best.lost.push_back("its table could not be found, so no value could be read");
  } else if (bestMended) {
    best.lost.insert(best.lost.begin(), "its header was damaged and was mended to read it");
  }
  return best;
}

}  // namespace platform
