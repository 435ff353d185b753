/*
 * Exercises KeyValueStore on real SQLite files: typed round trips, reads across types, damaged
 * files, path selection and batches. Persistence is checked through a second store or a raw
 * sqlite3 connection, so that the state on disk counts. open() returns true with a file-backed
 * store, even when a damaged file had to be moved aside, and false when it fell back to memory.
 * Writes outside a batch commit one by one; inside, they commit together when the outermost Batch
 * ends, or not at all after a failure, a crash or a close.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "IoTestSupport.h"
#include "io/FileUtils.h"
#include "io/KeyValueStore.h"

using eng::KeyValueStore;

namespace {

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A failed read gives "", because readFile() clears its output and its status is dropped here.
std::string readBytes(const std::string& path) {
    std::string s;
    eng::FileUtils::readFile(path, s);
    return s;
}

/// Runs SQL directly on a database file (to prepare odd stores).
void rawExec(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

/// Names in `dir` that start with `prefix`.
std::vector<std::string> filesStartingWith(const std::string& dir, const std::string& prefix) {
    std::vector<std::string> out;
    // rfind from position 0 can match at the start alone, which makes it a prefix test.
    for (const auto& n : iotest::listDir(dir))
        if (n.rfind(prefix, 0) == 0) out.push_back(n);
    return out;
}

}  // namespace

TEST(KeyValueStore, RoundTripSurvivesReopening) {
    iotest::TempDir dir;
    std::string path = dir.file("deep/dir/save.db");  // the directory is created
    {
        // The end of the scope destroys this store, so the checks below read from a freshly opened
        // file.
        KeyValueStore kv;
        ASSERT_TRUE(kv.open(path));
        EXPECT_FALSE(kv.isInMemory());
        kv.setIntegerForKey("coins", 1234);
        kv.setIntegerForKey("neg", INT_MIN);
        kv.setBoolForKey("sound", true);
        kv.setBoolForKey("music", false);
        // 0.1f widens to double for SQLite and narrows back to the same float, so the exact
        // comparison below holds.
        kv.setFloatForKey("f", 0.1f);
        kv.setStringForKey("stats", "{\n    \"a\": 1\n}");
        kv.setStringForKey("empty", "");
        // Pasted into SQL text, this key would end the statement early; it has to travel as plain
        // data, and so does the quote in the value.
        kv.setStringForKey("quote'; DROP TABLE kv; --", "it's");
        kv.setIntegerForKey("coins", 99);  // replaced, not duplicated
    }
    KeyValueStore kv;
    ASSERT_TRUE(kv.open(path));
    EXPECT_EQ(kv.getIntegerForKey("coins"), 99);
    EXPECT_EQ(kv.getIntegerForKey("neg"), INT_MIN);
    EXPECT_TRUE(kv.getBoolForKey("sound", false));
    EXPECT_FALSE(kv.getBoolForKey("music", true));
    EXPECT_EQ(kv.getFloatForKey("f"), 0.1f);
    EXPECT_EQ(kv.getStringForKey("stats"), "{\n    \"a\": 1\n}");
    EXPECT_TRUE(kv.hasKey("empty"));
    EXPECT_EQ(kv.getStringForKey("empty", "dflt"), "");
    EXPECT_EQ(kv.getStringForKey("quote'; DROP TABLE kv; --"), "it's");
    EXPECT_EQ(kv.getIntegerForKey("missing", -5), -5);
    EXPECT_EQ(kv.getStringForKey("missing", "d"), "d");
    EXPECT_FALSE(kv.hasKey("missing"));

    kv.deleteKey("coins");
    EXPECT_FALSE(kv.hasKey("coins"));
    EXPECT_EQ(kv.getIntegerForKey("coins", 7), 7);
}

TEST(KeyValueStore, StoresSqliteNativeTypes) {
    iotest::TempDir dir;
    std::string path = dir.file("save.db");
    {
        KeyValueStore kv;
        kv.open(path);
        kv.setIntegerForKey("i", 5);
        kv.setBoolForKey("b", true);
        kv.setFloatForKey("f", 2.5f);
        kv.setStringForKey("s", "x");
    }
    // Reads the file without KeyValueStore, whose getters convert between types and would hide the
    // stored one.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT key, typeof(value) FROM kv ORDER BY key", -1, &st, nullptr), SQLITE_OK);
    std::vector<std::string> seen;
    while (sqlite3_step(st) == SQLITE_ROW)
        seen.push_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) + ":" +
                       reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    // SQLite has no boolean storage type, so the bool shows up as an integer.
    EXPECT_EQ(seen, (std::vector<std::string>{"b:integer", "f:real", "i:integer", "s:text"}));
}

TEST(KeyValueStore, ReadsValuesOfAnotherTypeOnlyWhenSensible) {
    KeyValueStore kv;
    ASSERT_TRUE(kv.open(":memory:"));
    EXPECT_TRUE(kv.isInMemory());
    kv.setStringForKey("t12", "12");
    kv.setStringForKey("t25", " 2.5 ");
    kv.setStringForKey("tabc", "12abc");
    kv.setStringForKey("ttrue", "TRUE");
    kv.setStringForKey("tempty", "");
    kv.setFloatForKey("r", -3.75f);
    kv.setIntegerForKey("i", 42);

    EXPECT_EQ(kv.getIntegerForKey("t12", -1), 12);
    EXPECT_EQ(kv.getIntegerForKey("t25", -1), 2);
    // Trailing letters spoil the whole text; a parser that stops at the first letter would return
    // 12.
    EXPECT_EQ(kv.getIntegerForKey("tabc", -1), -1);
    EXPECT_EQ(kv.getIntegerForKey("tempty", -1), -1);
    // Cut toward zero: -3.75 gives -3, where rounding down would give -4.
    EXPECT_EQ(kv.getIntegerForKey("r", 0), -3);
    EXPECT_FLOAT_EQ(kv.getFloatForKey("t25", -1.f), 2.5f);
    EXPECT_FLOAT_EQ(kv.getFloatForKey("tabc", -1.f), -1.f);
    EXPECT_FLOAT_EQ(kv.getFloatForKey("i", -1.f), 42.f);
    EXPECT_TRUE(kv.getBoolForKey("ttrue", false));
    EXPECT_TRUE(kv.getBoolForKey("t12", false));
    EXPECT_TRUE(kv.getBoolForKey("tabc", true));  // not a bool: the default
    EXPECT_FALSE(kv.getBoolForKey("tabc", false));
    EXPECT_EQ(kv.getStringForKey("i"), "42");
    EXPECT_EQ(kv.getStringForKey("r"), "-3.75");
}

TEST(KeyValueStore, OddValuesInTheFileGiveDefaults) {
    iotest::TempDir dir;
    std::string path = dir.file("save.db");
    // The table has a shape the store accepts, so open() keeps the file. The value column has no
    // declared type and takes the blob and the 64-bit numbers as they are.
    rawExec(path,
            "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value NOT NULL);"
            "INSERT INTO kv VALUES('blob', x'00ff');"
            "INSERT INTO kv VALUES('huge', 99999999999);"
            "INSERT INTO kv VALUES('tiny', -99999999999);");
    KeyValueStore kv;
    ASSERT_TRUE(kv.open(path));
    EXPECT_EQ(kv.getIntegerForKey("blob", 3), 3);
    EXPECT_EQ(kv.getStringForKey("blob", "d"), "d");
    // Clamped, not cut: keeping the low 32 bits of 99999999999 would give 1215752191, a believable
    // but wrong number.
    EXPECT_EQ(kv.getIntegerForKey("huge"), INT_MAX);
    EXPECT_EQ(kv.getIntegerForKey("tiny"), INT_MIN);
}

TEST(KeyValueStore, RefusesNaNAndNullKeys) {
    KeyValueStore kv;
    kv.open(":memory:");
    kv.setFloatForKey("f", 1.5f);
    iotest::LogCapture cap;
    // SQLite turns a bound NaN into NULL, so the store turns it away and the earlier 1.5 stays.
    kv.setFloatForKey("f", std::nanf(""));
    EXPECT_TRUE(cap.contains("NaN"));
    EXPECT_FLOAT_EQ(kv.getFloatForKey("f"), 1.5f);
    kv.setIntegerForKey(nullptr, 1);
    EXPECT_EQ(kv.getIntegerForKey(nullptr, 9), 9);
    EXPECT_FALSE(kv.hasKey(nullptr));
}

TEST(KeyValueStore, UnreadableFilesAreMovedAsideNotDeleted) {
    // One file the store cannot use: raw bytes when sql is null, otherwise a database built by
    // running sql.
    struct Case {
        const char* label;
        std::string bytes;  // "" means: build it with SQL below
        const char* sql;
    };
    // A real database cut in half: its header promises pages that are not there.
    iotest::TempDir scratch;
    std::string good = scratch.file("good.db");
    rawExec(good, "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value NOT NULL);"
                  "CREATE TABLE other(a);CREATE INDEX oi ON other(a);");
    for (int i = 0; i < 200; ++i)
        rawExec(good, ("INSERT INTO kv VALUES('k" + std::to_string(i) + "', '" + std::string(200, 'x') + "')").c_str());
    std::string whole = readBytes(good);
    // Guards the cut: half of more than 8192 bytes still contains the complete 100-byte SQLite
    // header, so the file looks like a database at first.
    ASSERT_GT(whole.size(), 8192u);

    // The first three are broken as files. The last three are valid databases of the wrong shape:
    // kv is absent, lacks its key column, or is a view, which takes no plain INSERT.
    const Case cases[] = {
        {"garbage", std::string(5000, '\x5a'), nullptr},
        {"text", "this is not a database at all\n", nullptr},
        {"truncated", whole.substr(0, whole.size() / 2), nullptr},
        {"no kv table", "", "CREATE TABLE settings(k, v)"},
        {"kv without key column", "", "CREATE TABLE kv(name TEXT, value)"},
        {"kv is a view", "", "CREATE TABLE t(key, value); CREATE VIEW kv AS SELECT * FROM t"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        iotest::TempDir dir;
        std::string path = dir.file("save.db");
        if (c.sql)
            rawExec(path, c.sql);
        else
            writeBytes(path, c.bytes);
        // Taken before open(), so the comparison with the moved file shows that its bytes were not
        // touched.
        std::string before = readBytes(path);

        iotest::LogCapture cap;
        KeyValueStore kv;
        // Returns true although the old data was put aside: the caller gets a working file-backed
        // store and can learn of the loss from getLastCorruptAside().
        EXPECT_TRUE(kv.open(path)) << cap.all();
        EXPECT_FALSE(kv.isInMemory());
        EXPECT_TRUE(cap.contains("moved to")) << cap.all();

        // The old bytes are kept beside the fresh store.
        auto aside = filesStartingWith(dir.path(), "save.db.corrupt-");
        ASSERT_EQ(aside.size(), 1u) << cap.all();
        EXPECT_EQ(dir.file(aside[0]), kv.getLastCorruptAside());
        EXPECT_EQ(readBytes(dir.file(aside[0])), before);

        // The fresh store works and persists.
        kv.setIntegerForKey("coins", 3);
        kv.close();
        KeyValueStore again;
        EXPECT_TRUE(again.open(path));
        EXPECT_EQ(again.getIntegerForKey("coins"), 3);
        // Empty after an open that moved nothing, which also shows that the replacement file
        // passes the store's own check.
        EXPECT_TRUE(again.getLastCorruptAside().empty());
    }
}

TEST(KeyValueStore, EmptyFileAndForeignTablesBesideKvAreFine) {
    iotest::TempDir dir;
    std::string path = dir.file("save.db");
    writeBytes(path, "");  // an empty file is an empty database
    {
        KeyValueStore kv;
        // A database without tables counts as new and gets its kv table. The "no kv table" case
        // above holds a foreign table and is moved aside instead.
        EXPECT_TRUE(kv.open(path));
        kv.setIntegerForKey("a", 1);
    }
    rawExec(path, "CREATE TABLE extra(x)");
    KeyValueStore kv;
    EXPECT_TRUE(kv.open(path));
    EXPECT_EQ(kv.getIntegerForKey("a"), 1);
    EXPECT_TRUE(filesStartingWith(dir.path(), "save.db.corrupt-").empty());
}

TEST(KeyValueStore, UnusablePathFallsBackToMemory) {
    iotest::TempDir dir;
    FILE* f = std::fopen(dir.file("blocker").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    iotest::LogCapture cap;
    KeyValueStore kv;
    // A file stands where the directory should be.
    EXPECT_FALSE(kv.open(dir.file("blocker/save.db")));
    // A false from open() means not persistent, not unusable: writes and reads go on in memory and
    // are lost when the store closes.
    EXPECT_TRUE(kv.isInMemory());
    EXPECT_TRUE(cap.contains("memory")) << cap.all();
    kv.setIntegerForKey("k", 4);
    EXPECT_EQ(kv.getIntegerForKey("k"), 4);
}

TEST(KeyValueStore, DefaultPathFollowsXdgDataHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied because setenv() may invalidate what getenv() returned; afterwards the old pointers
    // serve just to tell whether a variable was set.
    std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";

    setenv("XDG_DATA_HOME", "/data/x", 1);
    EXPECT_EQ(KeyValueStore::defaultPath(), "/data/x/rubblerun/save.db");
    // The XDG rules ask for an absolute path, so a relative one is ignored and HOME decides.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(KeyValueStore::defaultPath(), "/home/someone/.local/share/rubblerun/save.db");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(KeyValueStore::defaultPath(), "/home/someone/.local/share/rubblerun/save.db");

    if (oldXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    if (oldHome) setenv("HOME", savedHome.c_str(), 1); else unsetenv("HOME");
}

TEST(KeyValueStore, UseBeforeOpenOpensTheDefaultFile) {
    iotest::TempDir dir;
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    std::string savedXdg = oldXdg ? oldXdg : "";
    setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
    {
        KeyValueStore kv;
        // No open() came first, so this write opens the default path itself, under the XDG folder
        // set above.
        kv.setIntegerForKey("lazy", 8);
        EXPECT_EQ(kv.getPath(), dir.file("rubblerun/save.db"));
    }
    if (oldXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1); else unsetenv("XDG_DATA_HOME");
    KeyValueStore kv;
    ASSERT_TRUE(kv.open(dir.file("rubblerun/save.db")));
    EXPECT_EQ(kv.getIntegerForKey("lazy"), 8);
}

namespace {
/// The value of `key` as another connection to the file reads it ("" when absent).
std::string readFromOutside(const std::string& path, const char* key) {
    // A separate connection sees committed data only, which is how the tests tell an open batch
    // from a finished one.
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
            if (sqlite3_step(st) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        }
        sqlite3_finalize(st);
    }
    // sqlite3_open_v2 normally hands out a handle even when it fails, so the close runs in both
    // cases. It follows the finalize, since a live statement keeps sqlite3_close from closing the
    // connection.
    sqlite3_close(db);
    return out;
}
}  // namespace

TEST(KeyValueStore, ABatchIsOneTransactionAndNestedBatchesCommitWithTheOutermost) {
    iotest::TempDir dir;
    const std::string path = dir.file("save.db");
    KeyValueStore kv;
    ASSERT_TRUE(kv.open(path));
    // Later counts are taken relative to this one, so commits made while opening do not matter.
    const unsigned long start = kv.getCommitCount();
    kv.setIntegerForKey("coins", 1);
    kv.setIntegerForKey("best", 10);
    kv.deleteKey("best");
    EXPECT_EQ(kv.getCommitCount() - start, 3u);  // each write on its own

    {
        KeyValueStore::Batch batch(kv);
        EXPECT_TRUE(kv.isInBatch());
        kv.setIntegerForKey("coins", 2);
        kv.setStringForKey("stats", "{}");
        {
            // The end of the inner batch commits nothing; the transaction stays open until the
            // outer one ends.
            KeyValueStore::Batch inner(kv);
            kv.setBoolForKey("sound", true);
            kv.setFloatForKey("volume", 0.5f);
        }
        // Still one open transaction: this connection reads its writes, nobody else yet.
        EXPECT_TRUE(kv.isInBatch());
        EXPECT_EQ(kv.getIntegerForKey("coins"), 2);
        EXPECT_EQ(readFromOutside(path, "coins"), "1");
        EXPECT_EQ(readFromOutside(path, "sound"), "");
        EXPECT_EQ(kv.getCommitCount() - start, 3u);
    }
    EXPECT_FALSE(kv.isInBatch());
    EXPECT_EQ(kv.getCommitCount() - start, 4u);  // the batch: one
    EXPECT_EQ(readFromOutside(path, "coins"), "2");
    EXPECT_EQ(readFromOutside(path, "stats"), "{}");
    EXPECT_EQ(readFromOutside(path, "sound"), "1");

    // A batch that writes nothing commits nothing; a commit without a batch is refused.
    kv.beginBatch();
    kv.commitBatch();
    iotest::LogCapture log;
    kv.commitBatch();
    EXPECT_EQ(kv.getCommitCount() - start, 4u);
    EXPECT_TRUE(log.contains("commitBatch without a batch"));
}

TEST(KeyValueStore, ACrashOrACloseInsideABatchLeavesTheOldValues) {
    iotest::TempDir dir;
    const std::string path = dir.file("save.db");
    {
        // Closed by the end of the scope, before the fork below: an SQLite connection must not be
        // carried into a child process.
        KeyValueStore kv;
        ASSERT_TRUE(kv.open(path));
        kv.setIntegerForKey("coins", 100);
        kv.setStringForKey("missions", "old");
    }
    // A process killed in the middle of a batch: the journal it leaves is rolled back.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        KeyValueStore kv;
        kv.open(path);
        kv.beginBatch();
        kv.setIntegerForKey("coins", 999);
        kv.setStringForKey("missions", "new");
        kv.setIntegerForKey("best", 5);
        // _exit also keeps the child from running on into the remaining tests and reporting
        // results a second time.
        _exit(0);  // no commit, no destructor
    }
    int status = 0;
    // The child has to be gone before the file is reopened, or its lock could still be held.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    {
        KeyValueStore kv;
        ASSERT_TRUE(kv.open(path));
        EXPECT_EQ(kv.getIntegerForKey("coins"), 100);
        EXPECT_EQ(kv.getStringForKey("missions"), "old");
        EXPECT_FALSE(kv.hasKey("best"));

        // Closing inside a batch is no commit either.
        iotest::LogCapture log;
        kv.beginBatch();
        kv.setIntegerForKey("coins", 7);
        // close() drops the open transaction, so the 7 is lost and the reopened store reads 100
        // again.
        kv.close();
        EXPECT_TRUE(log.contains("closed inside a batch"));
        kv.commitBatch();  // the caller's end of the batch finds nothing to commit
        ASSERT_TRUE(kv.open(path));
        EXPECT_EQ(kv.getIntegerForKey("coins"), 100);
        // And the store works as before.
        kv.setIntegerForKey("coins", 8);
        EXPECT_EQ(readFromOutside(path, "coins"), "8");
    }
}

TEST(KeyValueStore, AFailedWriteOrCommitRollsTheWholeBatchBack) {
    iotest::TempDir dir;
    const std::string path = dir.file("save.db");
    KeyValueStore kv;
    ASSERT_TRUE(kv.open(path));
    kv.setIntegerForKey("coins", 100);
    kv.setStringForKey("missions", "old");
    // Refuses the write of one key, or the commit itself.
    struct Refusal {
        std::string what, key;
    } refusal;
    // Returning false refuses the operation, here when both its kind and its key match. The lambda
    // has no captures, so it can pass as a plain function pointer; the choice comes in through
    // user.
    auto hook = [](const char* what, const char* key, void* user) {
        auto* r = static_cast<Refusal*>(user);
        return !(r->what == what && r->key == key);
    };
    // Installed after the two starting values are stored. The hook gets the address of refusal, so
    // assigning to refusal in the loop changes what is refused without installing it again.
    kv.setWriteHook(hook, &refusal);
    for (const Refusal& r : {Refusal{"write", "missions"}, Refusal{"delete", "best"}, Refusal{"commit", ""}}) {
        SCOPED_TRACE(r.what + " " + r.key);
        refusal = r;
        iotest::LogCapture log;
        const unsigned long before = kv.getCommitCount();
        {
            KeyValueStore::Batch batch(kv);
            // Comes before the refused step in all three rounds, so finding 100 afterwards shows
            // that an earlier, accepted write was undone.
            kv.setIntegerForKey("coins", 999);
            kv.setStringForKey("missions", "new");
            kv.deleteKey("best");
            // Comes after the refused step in the first two rounds: it must not be committed on
            // its own once the batch has failed.
            kv.setIntegerForKey("best", 5);
        }
        EXPECT_TRUE(log.contains("rolled back"));
        EXPECT_EQ(kv.getCommitCount(), before);
        EXPECT_EQ(readFromOutside(path, "coins"), "100");
        EXPECT_EQ(readFromOutside(path, "missions"), "old");
        EXPECT_EQ(readFromOutside(path, "best"), "");
    }
    // Outside a batch a refused write fails alone; the next batch is whole again.
    refusal = {"write", "missions"};
    kv.setStringForKey("missions", "lost");
    kv.setIntegerForKey("coins", 1);
    EXPECT_EQ(readFromOutside(path, "missions"), "old");
    EXPECT_EQ(readFromOutside(path, "coins"), "1");
    // Taken out before refusal goes out of scope: refusal was declared after kv and is destroyed
    // first.
    kv.setWriteHook(nullptr);
    {
        KeyValueStore::Batch batch(kv);
        kv.setIntegerForKey("coins", 2);
        kv.setStringForKey("missions", "new");
    }
    EXPECT_EQ(readFromOutside(path, "coins"), "2");
    EXPECT_EQ(readFromOutside(path, "missions"), "new");
}
