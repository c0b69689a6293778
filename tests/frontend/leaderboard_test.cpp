// The leaderboard's rows: the player's record and the opponents met, or a leaderboard.json that
// takes their place, shown as well as it can be whatever the file holds.
#include <fstream>
#include <string>

#include "frontend/leaderboard.h"
#include "frontend/menu_harness.h"
#include "support/temp_dir.h"

namespace sk {
namespace {

using namespace ProfileKeys;

TEST(LeaderboardRecord, FinishedMatchesAddUpPerOpponentFromBothSides) {
  MemoryStore store;
  Profile p(store);
  p.Set(kUsername, "User7");
  // The first two arguments are the player's goals and the opponent's. Over the three matches that
  // gives 3 + 2 + 5 = 10 goals scored and 1 + 4 + 0 = 5 conceded, with wins in the first and
  // third.
  p.RecordMatch(3, 1, "Striker99", 4);
  p.RecordMatch(2, 4, "Striker99", 4);
  p.RecordMatch(5, 0, "KeeperKing", 2);
  MatchRecord me = p.PlayerRecord();
  EXPECT_EQ(me.matches, 3);
  EXPECT_EQ(me.wins, 2);
  EXPECT_EQ(me.losses, 1);
  EXPECT_EQ(me.goals, 10);
  EXPECT_EQ(me.conceded, 5);
  // Matches against one name add up in a single entry, counted from the opponent's side: Striker99
  // lost 1:3 and won 4:2, so he has one win in two matches.
  auto met = p.OpponentsMet();
  ASSERT_EQ(met.size(), 2u);
  EXPECT_EQ(met[0].name, "Striker99");
  EXPECT_EQ(met[0].record.matches, 2);
  EXPECT_EQ(met[0].record.wins, 1);
  EXPECT_EQ(met[1].name, "KeeperKing") << "the latest opponent comes last";

  nlohmann::json board = leaderboard::FromProfile(p);
  ASSERT_EQ(board.size(), 3u);
  // Me: 2 wins, 10 for, 5 against: 6 + 10 - 5 = 11, won 66 %.
  EXPECT_EQ(board[0]["username"], "User7");
  EXPECT_EQ(board[0]["score"], 11);
  // Two wins in three matches are 66.67 %, cut down to 66 and not rounded to 67.
  EXPECT_EQ(board[0]["average"], 66);
  EXPECT_EQ(board[0]["count"], 1);
  // Striker99 from his side: 1 win, 5 for, 5 against.
  EXPECT_EQ(board[1]["username"], "Striker99");
  EXPECT_EQ(board[1]["win"], 1);
  EXPECT_EQ(board[1]["goal"], 5);
  EXPECT_EQ(board[1]["score"], 3);
  EXPECT_EQ(board[2]["username"], "KeeperKing");
  // KeeperKing has no win, no goal and 5 conceded: 0 + 0 - 5 = -5, raised to 0.
  EXPECT_EQ(board[2]["score"], 0) << "a score never goes below 0";
  EXPECT_EQ(board[2]["count"], 3);
}

TEST(LeaderboardRecord, ADamagedListOrHugeCountsNeverBreakTheRecord) {
  MemoryStore store;
  Profile p(store);
  struct Case {
    const char* stored;
    size_t readable;
  };
  Log::SetQuiet(true);
  // The first three texts yield no opponent: broken JSON, an object in place of the list, and
  // entries without a usable name. The fourth has a name, so its entry survives although 1e300
  // fits no integer and -5 is no count of wins.
  for (Case c : {Case{"not json", 0}, Case{"{\"name\":1}", 0}, Case{"[1, \"x\", {}]", 0},
                 Case{R"([{"name":"A","matches":1e300,"wins":-5}])", 1}}) {
    SCOPED_TRACE(c.stored);
    p.Set(kOpponentsMet, c.stored);
    auto met = p.OpponentsMet();
    EXPECT_EQ(met.size(), c.readable);
    for (auto& o : met) EXPECT_GE(o.record.wins, 0);
    p.RecordMatch(1, 0, "B", 0);  // writes a sound list again
    EXPECT_EQ(p.OpponentsMet().back().name, "B");
  }
  Log::SetQuiet(false);
  // The counter already stands at its maximum, so one more win must leave it there. A plain
  // increment would overflow a signed integer.
  p.Set(kRecordWins, INT32_MAX);
  p.RecordMatch(2, 1, "B", 0);
  EXPECT_EQ(p.PlayerRecord().wins, INT32_MAX);
}

TEST(LeaderboardRecord, OnlyTheLatestFiftyOpponentsAreKept) {
  MemoryStore store;
  Profile p(store);
  // Sixty different names go in and the oldest ten, Bot0 to Bot9, drop out, which leaves Bot10 in
  // front.
  for (int i = 0; i < 60; ++i) p.RecordMatch(1, 0, "Bot" + std::to_string(i), 0);
  auto met = p.OpponentsMet();
  ASSERT_EQ(met.size(), Profile::kMaxOpponentsKept);
  EXPECT_EQ(met.front().name, "Bot10");
  EXPECT_EQ(met.back().name, "Bot59");
}

class LeaderboardFileTest : public MenuTest {
 protected:
  // The path is shared state outside the fixture, so it is cleared for the tests that follow. This
  // body runs before the member dir is destroyed.
  ~LeaderboardFileTest() override { leaderboard::filePath.clear(); }
  void Write(const std::string& text) {
    leaderboard::filePath = dir.File("leaderboard.json");
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before Load reads it.
    std::ofstream(leaderboard::filePath, std::ios::binary) << text;
  }
  std::string RowText(int row, int child) {
    Transform* t = ScreenChild(6, {1, 2, 0, 0, row, child});
    // A missing row or label reads as an empty text, so the comparison fails instead of the test
    // crashing.
    return t && t->GetComponent<Text>() ? t->GetComponent<Text>()->text : "";
  }
  bool RowShown(int row) { return ScreenChild(6, {1, 2, 0, 0, row})->gameObject().activeSelf(); }
  sk::testing::TempDir dir;
};

TEST_F(LeaderboardFileTest, TheMenuShowsThePlayersOwnBoardWithoutAFile) {
  profile().RecordMatch(4, 2, "Striker99", 1);
  Load();
  Press(ButtonReading("Leaderboard"));
  EXPECT_TRUE(RowShown(0));
  EXPECT_TRUE(RowShown(1));
  EXPECT_FALSE(RowShown(2));
  EXPECT_EQ(RowText(0, 1), "1. " + profile().Get(kUsername));
  EXPECT_EQ(RowText(0, 2), "1");  // matches
  EXPECT_EQ(RowText(0, 7), "5");  // 3 + 4 - 2
  EXPECT_EQ(RowText(1, 1), "2. Striker99");
}

TEST_F(LeaderboardFileTest, AFileTakesThePlaceOfTheBoardAndBadFilesFallBack) {
  struct Case {
    const char* text;
    const char* firstRow;  // what row 0 reads; null: the player's own board
  };
  const std::string deep = std::string(5000, '[') + std::string(5000, ']');
  std::string thousands = "[";
  for (int i = 0; i < 3000; ++i)
    thousands +=
        (i ? "," : "") +
        std::string(
            R"({"username":"P","totalMatch":1,"win":1,"lose":0,"goal":1,"concedeGoal":0,"score":9,"average":1})");
  thousands += "]";
  // A count of 7.9 gives place 7, and an entry that is no object still gets a row, with its place
  // and an empty name. A text that is no list, is cut off or nests 5000 deep brings back the
  // player's own board. The c_str pointers stay valid because both long strings outlive the loop.
  for (
      Case c : {
          Case{
              R"([{"username":"Ace","totalMatch":9,"win":8,"lose":1,"goal":30,"concedeGoal":4,"score":50,"average":88}])",
              "1. Ace"},
          Case{R"([{"count":7.9,"username":"Big","totalMatch":1e30,"win":"x"}])", "7. Big"},
          Case{"[1, null, \"x\"]", "1. "},
          Case{"{\"not\":\"a list\"}", nullptr},
          Case{"[{\"username\":", nullptr},
          Case{deep.c_str(), nullptr},
          Case{thousands.c_str(), "1. P"},
      }) {
    SCOPED_TRACE(std::string(c.text).substr(0, 60));
    Write(c.text);
    Load();
    std::string expected = c.firstRow ? c.firstRow : "1. " + profile().Get(kUsername);
    EXPECT_EQ(RowText(0, 1), expected);
  }
  // Huge numbers are shown clamped, never wrapped.
  Write(R"([{"username":"Big","totalMatch":1e30}])");
  Load();
  EXPECT_EQ(RowText(0, 2), "9000000000000000");
}

}  // namespace
}  // namespace sk
