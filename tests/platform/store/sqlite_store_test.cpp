/*
 * Checks the everyday promises of the profile store and the choice of the data directory. A value
 * can be read as soon as it is set, but reaches the file only through Save. The tests show this by
 * destroying a store and opening another on the same directory, or by looking at the file through
 * a second SQLite connection. A file that cannot be used is moved to brokenPath() and an empty
 * store starts, while an unreachable directory leaves the values in memory. The environment test
 * changes variables of the whole process and sets them again at its end.
 */
#include "platform/store/sqlite_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/core/log.h"
#include "platform/core/paths.h"
#include "support/temp_dir.h"

namespace sk {
namespace {

namespace fs = std::filesystem;
using sk::testing::TempDir;

class SqliteStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::Clear();
    Log::SetQuiet(true);
  }
  void TearDown() override { Log::SetQuiet(false); }
  // Calls within one test use the same directory, so a later store finds what an earlier one
  // saved.
  std::unique_ptr<SqliteStore> Open() { return SqliteStore::Open(dir.path()); }
  std::string DbPath() const { return dir.File(SqliteStore::kFileName); }
  size_t ErrorLines() const {
    size_t n = 0;
    for (auto& l : Log::All()) n += l.rfind("error: ", 0) == 0;
    return n;
  }
  // Runs one SQL statement on the file through a second connection, as another process would.
  std::string Outside(const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(DbPath().c_str(), &db);
    std::string result;
    // The callback runs once per row and overwrites the result, so the first column of the last
    // row is returned. A NULL, or a statement without rows such as an UPDATE, gives an empty
    // string.
    sqlite3_exec(
        db, sql.c_str(),
        [](void* out, int, char** values, char**) {
          *static_cast<std::string*>(out) = values[0] ? values[0] : "";
          return 0;
        },
        &result, nullptr);
    sqlite3_close(db);
    return result;
  }
  TempDir dir;
};

TEST_F(SqliteStoreTest, WritesAreVisibleBeforeSave) {
  auto store = Open();
  ASSERT_TRUE(store->persistent());
  EXPECT_FALSE(store->HasKey("money"));
  EXPECT_EQ(store->GetInt("money"), 0);
  // The caller's default is returned only while the key is absent; once 35 is stored, the same
  // kind of call below returns 35.
  EXPECT_EQ(store->GetInt("shoesSelected", -1), -1);
  store->SetInt("money", 35);
  store->SetString("username", "User123456");
  EXPECT_TRUE(store->HasKey("money"));
  EXPECT_EQ(store->GetInt("money"), 35);
  EXPECT_EQ(store->GetInt("money", -1), 35);
  EXPECT_EQ(store->GetString("username"), "User123456");
  // Two keys were set and neither is saved yet. The reads in between do not count.
  EXPECT_EQ(store->dirtyCount(), 2u);
}

TEST_F(SqliteStoreTest, SavedValuesSurviveReopenAndUnsavedOnesAreLost) {
  {
    auto store = Open();
    store->SetInt("money", 40);
    store->SetString("uniforms", "0,3,");
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(store->dirtyCount(), 0u);
    store->SetInt("money", 45);  // never saved
    store->SetInt("sound", 1);   // never saved
  }
  // Destroying the first store did not save on its behalf, so 45 is gone and the 40 from the last
  // Save is back.
  auto store = Open();
  EXPECT_EQ(store->GetInt("money"), 40);
  EXPECT_EQ(store->GetString("uniforms"), "0,3,");
  EXPECT_FALSE(store->HasKey("sound"));
  EXPECT_EQ(ErrorLines(), 0u);
}

TEST_F(SqliteStoreTest, EachValueKeepsItsType) {
  // The quote and the statement behind it come back unchanged only if the store treats the value
  // as data and not as part of its SQL.
  const std::string tricky = "'); DROP TABLE profile; --";
  {
    auto store = Open();
    store->SetInt("language", 1);
    store->SetString("digits", "42");  // a text of digits stays a text
    store->SetString("tricky", tricky);
    store->SetString("name", "Çağrı Ünal");
    // The smallest 32-bit integer is written as a difference because 2147483648 does not fit an
    // int before the minus sign is applied.
    store->SetInt("negative", -2147483647 - 1);
    ASSERT_TRUE(store->Save());
  }
  auto store = Open();
  EXPECT_EQ(store->GetInt("language"), 1);
  EXPECT_EQ(store->GetString("language"), "");  // an integer read as a text reads as absent
  EXPECT_EQ(store->GetString("digits"), "42");
  EXPECT_EQ(store->GetInt("digits", 7), 7);  // a text read as an integer gives the default
  EXPECT_EQ(store->GetString("tricky"), tricky);
  EXPECT_EQ(store->GetString("name"), "Çağrı Ünal");
  EXPECT_EQ(store->GetInt("negative"), -2147483647 - 1);
  // The snapshot comes from the reopened store, so the types it holds have been through the file
  // and are not left over from the setters.
  auto snapshot = store->Snapshot();
  EXPECT_EQ(snapshot.size(), 5u);
  EXPECT_TRUE(std::holds_alternative<std::string>(snapshot.at("digits")));
  EXPECT_TRUE(std::holds_alternative<int32_t>(snapshot.at("language")));
}

TEST_F(SqliteStoreTest, SaveWritesOnlyTheKeysChangedSinceTheLastSave) {
  auto store = Open();
  store->SetInt("money", 10);
  store->SetInt("avatar", 2);
  ASSERT_TRUE(store->Save());
  // Another writer changes a row; a later Save of an unrelated key must leave it alone.
  Outside("UPDATE profile SET value = 99 WHERE key = 'money'");
  store->SetInt("avatar", 3);
  ASSERT_TRUE(store->Save());
  // The first Save already wrote money as 10, so the key is no longer marked as changed. A Save
  // that wrote the full set of keys would turn 99 back into 10.
  EXPECT_EQ(Outside("SELECT value FROM profile WHERE key = 'money'"), "99");
  EXPECT_EQ(Outside("SELECT value FROM profile WHERE key = 'avatar'"), "3");
  // SQLite records WAL mode in the file itself, which is why a separate connection can see it.
  EXPECT_EQ(Outside("PRAGMA journal_mode"), "wal");
}

TEST_F(SqliteStoreTest, ABrokenFileIsKeptAsideAndAFreshStoreStarts) {
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> damage;
  };
  const Case cases[] = {
      {"garbage bytes",
       [](const std::string& path) {
         std::ofstream f(path, std::ios::binary);
         // The formula yields the same bytes on each run, starting with 11, 48 and 85, so the case
         // cannot pass or fail by chance.
         for (int i = 0; i < 5000; ++i) f.put(char((i * 37 + 11) & 0xff));
       }},
      {"a directory in the way", [](const std::string& path) { fs::create_directory(path); }},
      {"a database of another shape",
       [](const std::string& path) {
         sqlite3* db = nullptr;
         sqlite3_open(path.c_str(), &db);
         // The table has the expected name but lacks the key and value columns, so looking for the
         // name alone would accept it.
         sqlite3_exec(db, "CREATE TABLE profile (id INTEGER, blob BLOB)", nullptr, nullptr,
                      nullptr);
         sqlite3_close(db);
       }},
      {"a profile with its header overwritten",
       [](const std::string& path) {
         {
           // Open takes a directory and adds the file name itself, so the parent of the path is
           // passed. The block closes this store before its file is overwritten.
           auto store = SqliteStore::Open(fs::path(path).parent_path().string());
           store->SetInt("money", 5);
           store->Save();
         }
         std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(0);
         // The 21 bytes replace the 16-byte SQLite signature and the five bytes after it, while
         // the rows further on stay as they were.
         f.write("NOT A DATABASE AT ALL", 21);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir local;
    std::string path = local.File(SqliteStore::kFileName);
    c.damage(path);
    Log::Clear();
    auto store = SqliteStore::Open(local.path());
    EXPECT_EQ(ErrorLines(), 1u);
    ASSERT_FALSE(store->brokenPath().empty());
    EXPECT_TRUE(fs::exists(store->brokenPath()));
    EXPECT_NE(store->brokenPath().find("profile.db.broken-"), std::string::npos);
    EXPECT_TRUE(store->persistent());
    // Nothing is carried over from the old file, not even the money of 5 saved in the last case.
    EXPECT_TRUE(store->Snapshot().empty());
    // The fresh store works and keeps what it saves.
    store->SetInt("firstTime", 1);
    ASSERT_TRUE(store->Save());
    // Closing first makes the next open depend on the file alone, and that open must find nothing
    // left to set aside.
    store.reset();
    auto again = SqliteStore::Open(local.path());
    EXPECT_EQ(again->GetInt("firstTime"), 1);
    EXPECT_TRUE(again->brokenPath().empty());
  }
}

TEST_F(SqliteStoreTest, TheBrokenFileIsKeptByteForByte) {
  std::string garbage = "this is not sqlite, just some text the player's disk left behind";
  // The temporary stream is destroyed at the end of the statement, so the text is on file before
  // the store opens.
  std::ofstream(DbPath(), std::ios::binary) << garbage;
  auto store = Open();
  std::ifstream kept(store->brokenPath(), std::ios::binary);
  std::string content((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, garbage);
  ASSERT_EQ(Log::All().size(), 1u);
  // The log line gives the new path, so the kept file can be found again.
  EXPECT_NE(Log::All()[0].find(store->brokenPath()), std::string::npos);
}

TEST_F(SqliteStoreTest, AnUnreachableDirectoryKeepsTheProfileInMemory) {
  // The parents of this path do not exist and Open is expected not to create them, so there is
  // nowhere to put a file.
  auto store = SqliteStore::Open(dir.File("no/such/dir"));
  EXPECT_FALSE(store->persistent());
  EXPECT_EQ(ErrorLines(), 1u);
  store->SetInt("money", 3);
  EXPECT_EQ(store->GetInt("money"), 3);
  // The value just read back stays in memory, but Save must not report success for something that
  // was not written.
  EXPECT_FALSE(store->Save());
}

TEST(PathsTest, DataDirFollowsXdgThenHome) {
  // The values are copied into strings because the pointers from getenv may become invalid once
  // setenv changes the variable. An empty string stands for unset.
  std::string oldXdg = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
  std::string oldHome = getenv("HOME") ? getenv("HOME") : "";
  setenv("HOME", "/home/keeper", 1);
  setenv("XDG_DATA_HOME", "/data/xdg", 1);
  EXPECT_EQ(Paths::DefaultDataDir(), "/data/xdg/spotkick");
  setenv("XDG_DATA_HOME", "relative/xdg", 1);  // relative values do not count
  EXPECT_EQ(Paths::DefaultDataDir(), "/home/keeper/.local/share/spotkick");
  // With the variable gone the result is the same as for a relative value: the path is built from
  // HOME.
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(Paths::DefaultDataDir(), "/home/keeper/.local/share/spotkick");
  if (oldXdg.empty())
    unsetenv("XDG_DATA_HOME");
  else
    setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
  setenv("HOME", oldHome.c_str(), 1);
}

TEST(PathsTest, EnsureDirCreatesParentsAndRefusesAFile) {
  TempDir dir;
  std::string nested = dir.File("a/b/spotkick");
  EXPECT_TRUE(Paths::EnsureDir(nested));
  EXPECT_TRUE(fs::is_directory(nested));
  EXPECT_TRUE(Paths::EnsureDir(nested));  // already there
  std::ofstream(dir.File("plain")) << "x";
  std::string why;
  // The reason is an optional output, left out by the calls above. A plain file in the way must
  // give false and a text that is not empty.
  EXPECT_FALSE(Paths::EnsureDir(dir.File("plain"), &why));
  EXPECT_FALSE(why.empty());
}

}  // namespace
}  // namespace sk
