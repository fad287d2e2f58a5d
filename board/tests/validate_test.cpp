/*
 * Checks the input rules of the board service as plain functions, with neither a server nor Redis.
 * Names and scores go through tables of input and expected result, ids, board names and page sizes
 * through single calls. Most cases sit just inside or just outside a limit, so a limit that moves
 * by one shows up.
 */
#include <gtest/gtest.h>

#include "validate.h"

namespace board {
namespace {

TEST(BoardValidate, NamesAreFilteredAndBounded) {
  struct Case {
    std::string raw;
    std::optional<std::string> want;
  };
  // Two outcomes to keep apart: unwanted characters are dropped and the rest is kept, but bytes
  // that are not well-formed UTF-8 refuse the whole name. A name of 25 is refused, not cut to 24.
  const Case cases[] = {
      {"Ann", "Ann"},
      {"  Ann  ", "Ann"},
      {"A\x01n\x1bn\x7f", "Ann"},                 // C0 and DEL dropped
      {"Zo\xc3\xab", "Zo\xc3\xab"},               // UTF-8 kept
      {"a\xc2\x85z", "az"},                       // C1 (NEL) dropped
      {"a\xe2\x80\xaez", "az"},                   // bidi override dropped
      {"\x01\x02", std::nullopt},                 // nothing left
      {"", std::nullopt},
      {"\xff", std::nullopt},                     // not UTF-8
      {"\xc0\xaf", std::nullopt},                 // overlong
      {"\xed\xa0\x80", std::nullopt},             // surrogate
      {"abc\xe2\x82", std::nullopt},              // cut short
      {std::string(24, 'x'), std::string(24, 'x')},
      {std::string(25, 'x'), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(CleanName(c.raw, 24), c.want) << "raw: " << c.raw;
}

TEST(BoardValidate, IdsAndBoardNames) {
  EXPECT_TRUE(ValidPlayerId("0123456789abcdef0123456789abcdef"));
  // The refusals are, in turn, upper-case digits, 31 characters, and a last letter that is not
  // hex.
  EXPECT_FALSE(ValidPlayerId("0123456789ABCDEF0123456789abcdef"));
  EXPECT_FALSE(ValidPlayerId("0123456789abcdef0123456789abcde"));
  EXPECT_FALSE(ValidPlayerId("0123456789abcdef0123456789abcdeg"));
  EXPECT_TRUE(ValidBoardName("main"));
  EXPECT_TRUE(ValidBoardName("season_2-b"));
  EXPECT_FALSE(ValidBoardName(""));
  EXPECT_FALSE(ValidBoardName("Main"));
  EXPECT_FALSE(ValidBoardName("a b"));
  EXPECT_FALSE(ValidBoardName("{main}"));  // would change which hash slot the keys are in
  EXPECT_FALSE(ValidBoardName(std::string(33, 'a')));
}

TEST(BoardValidate, PlausibleScores) {
  Limits l;
  struct Case {
    long long score, rings, seconds;
    bool ok;
  };
  // The row with 1000000 is exactly 8 points a ring and 2 rings a second, so neither rate is what
  // refuses it.
  const Case cases[] = {
      {0, 0, 0, true},      {8, 1, 0, true},      {9, 1, 0, false},  // 8 points a ring at most
      {80, 10, 5, true},    {80, 10, 4, false},                      // 2 rings a second at most
      {-1, 0, 0, false},    {0, -1, 0, false},    {0, 0, -1, false},
      {1000000, 125000, 62500, false},                               // longer than any session
      {1000001, 200000, 20000, false},                               // over the board's maximum
  };
  for (const auto& c : cases)
    EXPECT_EQ(PlausibleScore(c.score, c.rings, c.seconds, l), c.ok)
        << c.score << " " << c.rings << " " << c.seconds;
}

TEST(BoardValidate, PageSizesAndEquality) {
  // A size out of range gives no value; it is not pulled back to the maximum.
  EXPECT_EQ(ParsePageSize("10", 100), 10);
  EXPECT_EQ(ParsePageSize("100", 100), 100);
  EXPECT_EQ(ParsePageSize("101", 100), std::nullopt);
  EXPECT_EQ(ParsePageSize("0", 100), std::nullopt);
  EXPECT_EQ(ParsePageSize("-1", 100), std::nullopt);
  EXPECT_EQ(ParsePageSize("5x", 100), std::nullopt);
  EXPECT_EQ(ParsePageSize("", 100), std::nullopt);
  // Only the results are tested here, not the timing.
  EXPECT_TRUE(ConstantTimeEqual("abc", "abc"));
  EXPECT_FALSE(ConstantTimeEqual("abc", "abd"));
  EXPECT_FALSE(ConstantTimeEqual("abc", "abcd"));
}

}  // namespace
}  // namespace board
