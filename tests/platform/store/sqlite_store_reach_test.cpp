// The profile file as the attack left it: damaged files are kept aside untouched, files that are
// sound but cannot be written are read and played in memory, and each is said in one line.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/core/log.h"
#include "platform/store/sqlite_store.h"
#include "support/temp_dir.h"

namespace sk {
namespace {

namespace fs = std::filesystem;
using sk::testing::TempDir;

// Checks how opening a profile store treats a file that is damaged, refuses writes, is locked or
// is closed off by permissions. The tests prepare a file with raw SQL, plain bytes or an earlier
// store, open a store on its directory, and then look at values, error lines and often the file's
// bytes from before and after. A damaged file must turn up unchanged at brokenPath() while a new
// store takes its place. A sound file that cannot be written stays where it is, and play goes on
// in memory. The log is shared by the whole process, so it is cleared before the open whose lines
// are counted.
std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Works through a connection of its own and closes it before returning, so no lock is left when
// the store opens the file. A failing statement marks the test as failed but does not stop it, and
// sqlite3_free accepts the null message of a success.
void Sql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  char* message = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK)
    ADD_FAILURE() << sql << ": " << (message ? message : "");
  sqlite3_free(message);
  sqlite3_close(db);
}

size_t ErrorLines() {
  size_t n = 0;
  // Searching backwards from position 0 can match only at the start of the line, so a line that
  // mentions an error further in is not counted.
  for (auto& l : Log::All()) n += l.rfind("error: ", 0) == 0;
  return n;
}

class StoreReachTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::Clear();
    Log::SetQuiet(true);
  }
  void TearDown() override { Log::SetQuiet(false); }
  std::string Db() const { return dir.File(SqliteStore::kFileName); }
  TempDir dir;
};

TEST_F(StoreReachTest, DamageIsDecidedBeforeTheFileChangesAndKeptAsideInOneLine) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    // A piece of text that the single log line has to contain for this kind of damage.
    const char* says;
  };
  const Case cases[] = {
      {"one byte", [](const std::string& p) { std::ofstream(p, std::ios::binary) << 'x'; },
       "not an SQLite database (1 bytes)"},
      {"a bare header",
       [](const std::string& p) {
         // The explicit length keeps the closing zero byte, which a plain C string would drop: 15
         // characters and the zero make the 16 bytes named in the message.
         std::ofstream(p, std::ios::binary) << std::string("SQLite format 3\0", 16);
       },
       "not an SQLite database (16 bytes)"},
      {"a database of something else",
       [](const std::string& p) {
         Sql(p,
             "CREATE TABLE scores (player TEXT, points INTEGER); "
             "INSERT INTO scores VALUES ('x', 3);");
       },
       "no profile table"},
      {"a failing integrity check",
       [](const std::string& p) {
         // The page size has to be set before the first table is created. 400 rows with 60
         // characters each come to at least 24000 bytes, so the file reaches well past the part
         // overwritten below.
         Sql(p,
             "PRAGMA page_size=512; CREATE TABLE profile (key TEXT PRIMARY KEY NOT NULL, value); "
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
             "INSERT INTO profile SELECT 'key' || i, printf('%.60c', 'v') FROM n;");
         // Scribble over the middle of the key index, leaving the header sound.
         std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
         // The offset is 3080, eight bytes into the seventh page of 512. The 900 bytes end at
         // 3979, inside the eighth page, so the first page with the file header is not touched.
         f.seekp(512 * 6 + 8);
         for (int i = 0; i < 900; ++i) f.put(char(0x5a));
       },
       "profile store"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir local;
    const std::string path = local.File(SqliteStore::kFileName);
    c.make(path);
    const std::string before = Bytes(path);
    Log::Clear();
    auto store = SqliteStore::Open(local.path());
    // This has to stop the case on failure, because the next line reads the first log entry.
    ASSERT_EQ(ErrorLines(), 1u);
    const std::string& line = Log::All()[0];
    EXPECT_EQ(line.find('\n'), std::string::npos);
    // SQLite can find many problems in one damaged file, so the length of the message is held
    // within a limit.
    EXPECT_LT(line.size(), 600u) << line;
    EXPECT_NE(line.find(c.says), std::string::npos) << line;
    ASSERT_FALSE(store->brokenPath().empty()) << line;
    EXPECT_EQ(Bytes(store->brokenPath()), before);  // not a byte changed, not even the journal
    // The old file has been moved out of the way, so the new store can use the normal path and
    // save there.
    EXPECT_TRUE(store->persistent());
    store->SetInt("money", 1);
    EXPECT_TRUE(store->Save());
  }
}

TEST_F(StoreReachTest, FilesThatRefuseWritesAreReadAndPlayedInMemoryWithOneLine) {
  const char* kTable = "CREATE TABLE profile (key TEXT PRIMARY KEY NOT NULL, value); ";
  // The rows go in before a trigger is created, as the insert trigger would otherwise abort the
  // setup itself.
  const char* kRows = "INSERT INTO profile VALUES ('money', 40), ('username', 'User123456');";
  struct Case {
    const char* name;
    std::string sql;
  };
  // In each case a plain SELECT still finds both values. What differs is the obstacle to writing:
  // no unique key, a view that SQLite will not write to, or a trigger that raises an abort.
  const Case cases[] = {
      {"a table without its key",
       "CREATE TABLE profile (key TEXT, value); INSERT INTO profile VALUES ('money', 40), "
       "('username', 'User123456');"},
      {"a view",
       "CREATE TABLE t (key TEXT PRIMARY KEY, value); INSERT INTO t VALUES ('money', "
       "40), ('username', 'User123456'); CREATE VIEW profile AS SELECT key, value FROM t;"},
      {"a trigger that aborts inserts",
       std::string(kTable) + kRows +
           "CREATE TRIGGER no BEFORE INSERT ON profile BEGIN SELECT RAISE(ABORT, 'no'); END;"},
      {"a trigger that aborts updates",
       std::string(kTable) + kRows +
           "CREATE TRIGGER no BEFORE UPDATE ON profile BEGIN SELECT RAISE(ABORT, 'no'); END;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir local;
    const std::string path = local.File(SqliteStore::kFileName);
    Sql(path, c.sql);
    const std::string before = Bytes(path);
    Log::Clear();
    auto store = SqliteStore::Open(local.path());
    EXPECT_TRUE(store->brokenPath().empty());
    EXPECT_TRUE(store->MemoryOnly());
    EXPECT_EQ(store->GetInt("money"), 40);
    EXPECT_EQ(store->GetString("username"), "User123456");
    // Five rounds set 41 to 45 and each Save fails, yet the values stay readable and the log still
    // holds one error line afterwards.
    for (int shot = 0; shot < 5; ++shot) {
      store->SetInt("money", 41 + shot);
      EXPECT_FALSE(store->Save());
    }
    EXPECT_EQ(store->GetInt("money"), 45);
    ASSERT_EQ(ErrorLines(), 1u) << Log::All().back();
    EXPECT_NE(Log::All()[0].find("progress will not be saved"), std::string::npos);
    // The store is closed before the comparison, so anything written on closing would show up too.
    store.reset();
    EXPECT_EQ(Bytes(path), before);
  }
}

TEST_F(StoreReachTest, ABusyFileIsNotDamage) {
  {
    auto store = SqliteStore::Open(dir.path());
    store->SetInt("money", 40);
    ASSERT_TRUE(store->Save());
  }
  sqlite3* other = nullptr;
  sqlite3_open(Db().c_str(), &other);
  // Closing the first store left a file in WAL mode, where an exclusive transaction keeps other
  // writers out but lets readers in. That is how 40 can be read while the lock is held.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  auto store = SqliteStore::Open(dir.path());
  // The lock goes away only after the open, so the store has already settled on memory by then.
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_TRUE(store->brokenPath().empty());
  EXPECT_TRUE(store->MemoryOnly());
  EXPECT_EQ(store->GetInt("money"), 40);
  EXPECT_EQ(ErrorLines(), 1u);
  EXPECT_FALSE(fs::exists(Db() + ".broken"));
}

TEST_F(StoreReachTest, AValueOfTheWrongTypeIsToldOnce) {
  Sql(Db(),
      "CREATE TABLE profile (key TEXT PRIMARY KEY NOT NULL, value); "
      "INSERT INTO profile VALUES ('money', 'lots'), ('username', 7);");
  auto store = SqliteStore::Open(dir.path());
  // A value of the wrong type is no reason to give up on the file; the store still writes to it.
  ASSERT_FALSE(store->MemoryOnly());
  // Three passes make six mismatched reads but two lines, one per key, in the order in which the
  // keys were first read.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(store->GetInt("money"), 0);
    EXPECT_EQ(store->GetString("username"), "");
  }
  ASSERT_EQ(ErrorLines(), 2u);
  EXPECT_NE(Log::All()[0].find("'money' holds a text"), std::string::npos) << Log::All()[0];
  EXPECT_NE(Log::All()[1].find("'username' holds a whole number"), std::string::npos);
}

// Runs `check` in a child process as an unprivileged user, so file permissions bind even when
// the tests run as root. Returns the child's exit code (0 when every check held).
int AsUnprivileged(const std::function<int()>& check) {
  pid_t pid = fork();
  if (pid == 0) {
    // The group is changed first, because a process that has given up root may no longer change
    // it. Exit code 100 reports a failed switch and stays apart from the codes of the check.
    if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
    // _exit skips destructors and exit handlers, which belong to the parent and would otherwise
    // run a second time in the child.
    _exit(check());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal has no exit code, so 101 stands for it.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

TEST_F(StoreReachTest, ReadOnlyFilesAndDirectoriesLoadTheirValues) {
  struct Case {
    const char* name;
    mode_t dirMode, fileMode;
    bool rootOwnedJournal;  // -wal and -shm left behind by another user
  };
  // The first case forbids writing the file itself. The second allows that but forbids new files
  // in the directory, so SQLite cannot create its -wal and -shm there.
  const Case cases[] = {
      {"a read-only profile.db", 0777, 0444, false},
      {"a read-only data directory", 0555, 0666, false},
      {"-wal and -shm owned by someone else", 0777, 0666, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir local;
    const std::string data = local.File("data");
    fs::create_directories(data);
    {
      auto store = SqliteStore::Open(data);
      store->SetInt("money", 40);
      ASSERT_TRUE(store->Save());
    }
    const std::string path = data + "/" + SqliteStore::kFileName;
    if (c.rootOwnedJournal) {
      // The empty journal files are made before the permissions change, while the directory still
      // accepts new entries.
      std::ofstream(path + "-wal");
      std::ofstream(path + "-shm");
      chmod((path + "-wal").c_str(), 0600);
      chmod((path + "-shm").c_str(), 0600);
    }
    // The child needs to pass through the outer directory, or it would fail on the path instead of
    // on the case under test.
    chmod(local.path().c_str(), 0755);
    chmod(path.c_str(), c.fileMode);
    chmod(data.c_str(), c.dirMode);
    const std::string before = Bytes(path);
    // The child works on its own copy of memory, so neither its log nor a failed expectation would
    // reach the parent. Each check therefore returns a number of its own.
    int code = AsUnprivileged([&] {
      Log::Clear();
      auto store = SqliteStore::Open(data);
      if (!store->brokenPath().empty()) return 1;
      if (store->GetInt("money") != 40) return 2;
      if (!store->MemoryOnly()) return 3;
      store->SetInt("money", 45);
      if (store->Save() || store->Save()) return 4;
      if (store->GetInt("money") != 45) return 5;
      if (ErrorLines() != 1 ||
          Log::All()[0].find("plays with its stored values") == std::string::npos)
        return 6;
      return 0;
    });
    EXPECT_EQ(code, 0);
    // Write access comes back so that the directory's entries can be deleted again.
    chmod(data.c_str(), 0777);
    EXPECT_EQ(Bytes(path), before);
    EXPECT_FALSE(fs::exists(path + ".broken"));
    for (auto& e : fs::directory_iterator(data))
      EXPECT_EQ(e.path().filename().string().find(".broken-"), std::string::npos);
  }
}

}  // namespace
}  // namespace sk
