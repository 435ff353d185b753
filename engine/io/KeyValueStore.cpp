/*
 * Stores key-value pairs in one SQLite table through three prepared statements: select, upsert and
 * delete. The first access opens the default path if nothing is open; a damaged or foreign file is
 * moved aside and replaced, and if that fails too the store lives in memory. Getters share one
 * select statement, convert whatever type the row holds and must reset it when done. Writes meet
 * in runWrite, which counts them either as commits of their own or as part of the open batch.
 * Batches nest by a depth counter, and only the outermost begin and commit touch the transaction.
 */
#include "io/KeyValueStore.h"

#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "base/Log.h"
#include "base/Value.h"
#include "io/FileUtils.h"

namespace eng {

namespace {

// The value column has no declared type, so SQLite keeps integers, reals and text as they were
// bound. That is why the getters look at the column type of each row.
const char* kCreateTable = "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, value NOT NULL)";

// lstat does not follow links, so a dangling link counts as existing and moveAside will not rename
// over it.
bool pathExists(const std::string& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

bool isRegular(const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

/// Whole text as a number (white space around allowed); false otherwise.
bool textAsNumber(const char* text, double& out) {
    if (!text) return false;
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r') ++text;
    if (!*text) return false;
    char* end = nullptr;
    errno = 0;
    double d = std::strtod(text, &end);
    // strtod accepts "nan", which is refused here. An overflow such as "1e999" becomes infinity
    // and passes; getIntegerForKey then clamps it to INT_MAX.
    if (end == text || std::isnan(d)) return false;
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r') ++end;
    // Anything left after the number rejects the whole text: " 12 " gives 12, "12abc" gives false.
    // The output is written only on success.
    if (*end) return false;
    out = d;
    return true;
}

// Converting a double outside the range of int is undefined in C++, so the limits are tested
// first: 3e9 gives INT_MAX, while -2.7 is cut to -2.
int saturateToInt(double d) {
    if (std::isnan(d)) return 0;
    if (d >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (d <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(d);
}

int saturateToInt(sqlite3_int64 v) {
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// Folds ASCII letters only, so the locale has no influence.
bool equalsNoCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        char x = *a, y = *b;
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    // True only if both strings ended together; a mere prefix such as "tru" against "true" fails
    // here.
    return *a == *b;
}

/// Runs a statement that returns rows, calling `row` for each; false on error.
template <class F>
bool query(sqlite3* db, const char* sql, F row) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) row(st);
    sqlite3_finalize(st);
    // An error can come after some rows were already delivered, so what the callback gathered
    // counts only when this returns true.
    return rc == SQLITE_DONE;
}

}  // namespace

KeyValueStore& KeyValueStore::getInstance() {
    static KeyValueStore* instance = new KeyValueStore();
    return *instance;
}

KeyValueStore::~KeyValueStore() { close(); }

// Tries XDG_DATA_HOME, then HOME, then the home directory in the user database, and returns "" if
// none gives a path; open() takes that as having no place to save.
std::string KeyValueStore::defaultPath() {
    // XDG says a relative XDG_DATA_HOME is to be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/rubblerun/save.db";
    const char* home = std::getenv("HOME");
    std::string homeDir;
    if (home && home[0] == '/') {
        homeDir = home;
    } else {
        struct passwd pw {};
        struct passwd* found = nullptr;
        // getpwuid_r puts the strings that pw points to into this buffer, so the directory has to
        // be copied into homeDir before the block ends.
        char buf[4096];
        if (::getpwuid_r(::getuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_dir)
            homeDir = found->pw_dir;
    }
    if (homeDir.empty()) return "";
    return homeDir + "/.local/share/rubblerun/save.db";
}

// Finalizing a null statement does nothing, so a partly prepared set is fine. The pointers must
// become null because findRow and the setters test them to see whether the store is usable.
void KeyValueStore::finalizeStatements() {
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    sqlite3_finalize(delete_);
    select_ = upsert_ = delete_ = nullptr;
}

// Also cleans up after a failed tryOpen, so it has to cope with a missing handle and missing
// statements. path_ and the batch depth are left as they are.
void KeyValueStore::close() {
    if (batchOpen_ && db_) {
        // As after a crash: a batch is all or nothing, and this one did not reach its commit.
        logWarning("KeyValueStore: \"%s\" closed inside a batch; its %d writes are dropped", path_.c_str(),
                   batchWrites_);
        exec("ROLLBACK");
    }
    // The callers' nesting stays: their commits close the batch without a transaction.
    batchOpen_ = false;
    batchWrites_ = 0;
    batchFailed_ = false;
    // Statements go before the connection: sqlite3_close_v2 would otherwise keep the connection
    // alive until the last of them is finalized.
    finalizeStatements();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    inMemory_ = false;
}

bool KeyValueStore::prepareStatements() {
    // Stops at the first failure; the statements prepared until then are released by the close()
    // in tryOpen.
    return sqlite3_prepare_v2(db_, "SELECT value FROM kv WHERE key = ?1", -1, &select_, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO kv(key, value) VALUES(?1, ?2)", -1, &upsert_,
                              nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(db_, "DELETE FROM kv WHERE key = ?1", -1, &delete_, nullptr) == SQLITE_OK;
}

// On false the handle is closed again, and `corrupt` tells open() whether moving the file aside
// could help. It stays false when the file cannot be opened or the table cannot be created, since
// that does not show the content to be bad.
bool KeyValueStore::tryOpen(const std::string& path, bool& corrupt) {
    corrupt = false;
    // NOMUTEX turns off SQLite's own locking of the connection, so two threads must not use the
    // store at the same time.
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        // SQLite normally hands back a handle even when opening fails; it carries the message and
        // still needs closing. It is null only when memory for it ran out.
        logWarning("KeyValueStore: cannot open \"%s\": %s", path.c_str(), db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        close();
        return false;
    }
    // Lets SQLite wait up to 2000 ms for another connection's lock before it reports busy.
    sqlite3_busy_timeout(db_, 2000);
    sqlite3_extended_result_codes(db_, 1);

    // Reading the schema is the first touch of the file: garbage fails here.
    bool hasKv = false, isTable = false;
    int schemaObjects = 0;
    bool ok = query(db_, "SELECT type, name FROM sqlite_master", [&](sqlite3_stmt* st) {
        // Counts objects of every type, so a file holding only foreign tables or views is not
        // mistaken for an empty one.
        ++schemaObjects;
        const unsigned char* t = sqlite3_column_text(st, 0);
        const unsigned char* n = sqlite3_column_text(st, 1);
        if (n && std::strcmp(reinterpret_cast<const char*>(n), "kv") == 0) {
            hasKv = true;
            isTable = t && std::strcmp(reinterpret_cast<const char*>(t), "table") == 0;
        }
    });
    if (!ok) {
        // With extended codes on, the low byte holds the primary code: SQLITE_IOERR_READ is 266,
        // and 266 & 0xff is 10, SQLITE_IOERR. A busy database is not in the list below, so a file
        // that is merely locked is not reported as corrupt.
        int err = sqlite3_errcode(db_) & 0xff;
        logWarning("KeyValueStore: \"%s\" is not a readable database: %s", path.c_str(), sqlite3_errmsg(db_));
        corrupt = err == SQLITE_NOTADB || err == SQLITE_CORRUPT || err == SQLITE_FORMAT || err == SQLITE_IOERR;
        close();
        return false;
    }
    // A truncated file can still show its first page: check the whole file.
    std::string check;
    ok = query(db_, "PRAGMA quick_check", [&](sqlite3_stmt* st) {
        // quick_check returns the single row "ok" or one row for each problem; the first is enough
        // for the log.
        if (check.empty()) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            check = t ? reinterpret_cast<const char*>(t) : "";
        }
    });
    if (!ok || check != "ok") {
        logWarning("KeyValueStore: \"%s\" fails its integrity check: %s", path.c_str(),
            ok ? check.c_str() : sqlite3_errmsg(db_));
        corrupt = true;
        close();
        return false;
    }
    if (hasKv) {
        // Usable: a real table with a "key" primary key and a "value" column.
        bool keyPk = false, value = false;
        query(db_, "PRAGMA table_info(kv)", [&](sqlite3_stmt* st) {
            const char* name = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
            if (!name) return;
            // Column 5 of table_info is the column's position in the primary key, counted from 1,
            // or 0 if it is not part of it.
            if (std::strcmp(name, "key") == 0 && sqlite3_column_int(st, 5) == 1) keyPk = true;
            if (std::strcmp(name, "value") == 0) value = true;
        });
        int pkColumns = 0;
        query(db_, "PRAGMA table_info(kv)", [&](sqlite3_stmt* st) {
            if (sqlite3_column_int(st, 5) > 0) ++pkColumns;
        });
        // The count rules out a key made of several columns. With (key, other) the key column
        // still has position 1, but one key could then own several rows and the upsert would not
        // replace the old value.
        if (!isTable || !keyPk || !value || pkColumns != 1) {
            logWarning("KeyValueStore: \"%s\" holds no usable kv table", path.c_str());
            corrupt = true;
            close();
            return false;
        }
    } else if (schemaObjects > 0) {
        // Some other program's database: keep it whole rather than write into it.
        logWarning("KeyValueStore: \"%s\" is a database without a kv table", path.c_str());
        corrupt = true;
        close();
        return false;
    } else {
        char* err = nullptr;
        if (sqlite3_exec(db_, kCreateTable, nullptr, nullptr, &err) != SQLITE_OK) {
            logWarning("KeyValueStore: cannot create the kv table in \"%s\": %s", path.c_str(), err ? err : "?");
            sqlite3_free(err);
            close();
            return false;
        }
    }
    // Has to follow the table check or creation, because SQLite resolves table and column names
    // while preparing.
    if (!prepareStatements()) {
        logWarning("KeyValueStore: \"%s\" holds no usable kv table: %s", path.c_str(), sqlite3_errmsg(db_));
        corrupt = true;
        close();
        return false;
    }
    // This is not a failure: reading still works, and each write will report its own error.
    if (sqlite3_db_readonly(db_, "main") == 1)
        logError("KeyValueStore: \"%s\" is read-only; changes will not be saved", path.c_str());
    return true;
}

// Renames the file instead of deleting it, so its data can still be recovered by hand. If the
// rename fails, the file stays where it is, and open() notices that and does not try the path
// again.
void KeyValueStore::moveAside(const std::string& path) {
    std::string aside = path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    // Never overwrite an earlier aside file from the same second.
    std::string candidate = aside;
    // Tries the plain name, then ".1", ".2" and so on, until neither a database nor a journal has
    // it.
    for (int n = 1; pathExists(candidate) || pathExists(candidate + "-journal") || pathExists(candidate + "-wal"); ++n)
        candidate = aside + "." + std::to_string(n);
    if (::rename(path.c_str(), candidate.c_str()) != 0) {
        logWarning("KeyValueStore: cannot move \"%s\" aside: %s", path.c_str(), std::strerror(errno));
        return;
    }
    // A journal left beside the broken file belongs to it, not to the fresh store.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        std::string side = path + suffix;
        // The suffix follows the new name because SQLite finds a journal by its database's name.
        if (pathExists(side)) ::rename(side.c_str(), (candidate + suffix).c_str());
    }
    lastAside_ = candidate;
    logWarning("KeyValueStore: unreadable store moved to \"%s\"; starting a fresh one", candidate.c_str());
}

// True means the requested store is open. False can still leave a working store in memory, so
// callers learn that nothing will be saved while reads and writes go on.
bool KeyValueStore::open(const std::string& path) {
    close();
    path_ = path;
    if (path == ":memory:") {
        bool corrupt = false;
        inMemory_ = tryOpen(":memory:", corrupt);
        return inMemory_;
    }
    if (!path.empty()) {
        std::string dir = FileUtils::directoryOf(path);
        if (!dir.empty() && !FileUtils::createDirectories(dir))
            logWarning("KeyValueStore: cannot create the directory \"%s\"", dir.c_str());
        bool corrupt = false;
        if (tryOpen(path, corrupt)) return true;
        // Only a regular file is moved; a directory or device at this path stays untouched.
        if (corrupt && isRegular(path)) {
            moveAside(path);
            if (!pathExists(path) && tryOpen(path, corrupt)) return true;
        }
    } else {
        logWarning("KeyValueStore: no save path (no home directory)");
    }
    logError("KeyValueStore: using a store in memory; nothing will be saved");
    bool corrupt = false;
    tryOpen(":memory:", corrupt);
    // Even the store in memory can fail to open; then the statements stay null, getters return
    // their defaults and setters do nothing.
    inMemory_ = db_ != nullptr;
    return false;
}

void KeyValueStore::ensureOpen() {
    // A fallback store in memory also counts as open, so the default path is not tried again at
    // every access.
    if (!db_) open(defaultPath());
}

// On true, select_ stands on the row and the caller must read column 0 and then reset it. On false
// it has already been reset, or there is no statement at all.
bool KeyValueStore::findRow(const char* key) {
    ensureOpen();
    if (!select_) return false;
    sqlite3_reset(select_);
    sqlite3_bind_text(select_, 1, key, -1, SQLITE_STATIC);
    int rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) logWarning("KeyValueStore: cannot read \"%s\": %s", key, sqlite3_errmsg(db_));
    sqlite3_reset(select_);
    return false;
}

// A missing row, a blob or text that is not a number gives the default; numbers beyond int are
// clamped.
int KeyValueStore::getIntegerForKey(const char* key, int defaultValue) {
    if (!key || !findRow(key)) return defaultValue;
    int out = defaultValue;
    double d = 0.0;
    switch (sqlite3_column_type(select_, 0)) {
        case SQLITE_INTEGER: out = saturateToInt(sqlite3_column_int64(select_, 0)); break;
        case SQLITE_FLOAT: out = saturateToInt(sqlite3_column_double(select_, 0)); break;
        case SQLITE_TEXT:
            if (textAsNumber(reinterpret_cast<const char*>(sqlite3_column_text(select_, 0)), d))
                out = saturateToInt(d);
            break;
        default: break;
    }
    sqlite3_reset(select_);
    return out;
}

bool KeyValueStore::getBoolForKey(const char* key, bool defaultValue) {
    if (!key || !findRow(key)) return defaultValue;
    bool out = defaultValue;
    double d = 0.0;
    switch (sqlite3_column_type(select_, 0)) {
        case SQLITE_INTEGER: out = sqlite3_column_int64(select_, 0) != 0; break;
        case SQLITE_FLOAT: out = sqlite3_column_double(select_, 0) != 0.0; break;
        case SQLITE_TEXT: {
            const char* t = reinterpret_cast<const char*>(sqlite3_column_text(select_, 0));
            // The words are tried before numbers: "TRUE" is true, "0" is false, "0.5" is true, and
            // "yes" is neither and gives the default.
            if (t && equalsNoCase(t, "true"))
                out = true;
            else if (t && equalsNoCase(t, "false"))
                out = false;
            else if (textAsNumber(t, d))
                out = d != 0.0;
            break;
        }
        default: break;
    }
    sqlite3_reset(select_);
    return out;
}

float KeyValueStore::getFloatForKey(const char* key, float defaultValue) {
    if (!key || !findRow(key)) return defaultValue;
    float out = defaultValue;
    double d = 0.0;
    switch (sqlite3_column_type(select_, 0)) {
        // A float holds 24 significant bits, so large integers are rounded: 16777217 reads back as
        // 16777216.
        case SQLITE_INTEGER: out = static_cast<float>(sqlite3_column_int64(select_, 0)); break;
        case SQLITE_FLOAT: out = static_cast<float>(sqlite3_column_double(select_, 0)); break;
        case SQLITE_TEXT:
            if (textAsNumber(reinterpret_cast<const char*>(sqlite3_column_text(select_, 0)), d))
                out = static_cast<float>(d);
            break;
        default: break;
    }
    sqlite3_reset(select_);
    return out;
}

std::string KeyValueStore::getStringForKey(const char* key, const std::string& defaultValue) {
    if (!key || !findRow(key)) return defaultValue;
    std::string out = defaultValue;
    switch (sqlite3_column_type(select_, 0)) {
        case SQLITE_TEXT: {
            const unsigned char* t = sqlite3_column_text(select_, 0);
            // Asked for after the text, because fetching the text may convert the value and change
            // its length. Using the length keeps NUL bytes inside the string.
            int n = sqlite3_column_bytes(select_, 0);
            out.assign(t ? reinterpret_cast<const char*>(t) : "", t ? static_cast<size_t>(n) : 0);
            break;
        }
        case SQLITE_INTEGER: out = std::to_string(sqlite3_column_int64(select_, 0)); break;
        case SQLITE_FLOAT: out = Value(sqlite3_column_double(select_, 0)).asString(); break;
        default: break;
    }
    sqlite3_reset(select_);
    return out;
}

// Expects the parameters to be bound already. Each way out resets the statement and clears its
// bindings, since they point at the caller's memory and the statement is reused.
bool KeyValueStore::runWrite(sqlite3_stmt* stmt, const char* what, const char* key) {
    if (writeHook_ && !writeHook_(what, key, writeHookUser_)) {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        logError("KeyValueStore: cannot %s \"%s\": injected failure", what, key);
        // Later writes of the batch still run, but this mark makes commitBatch roll all of them
        // back.
        if (batchOpen_) batchFailed_ = true;
        return false;
    }
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc != SQLITE_DONE) {
        logError("KeyValueStore: cannot %s \"%s\": %s", what, key, sqlite3_errmsg(db_));
        if (batchOpen_) batchFailed_ = true;
        return false;
    }
    if (batchOpen_)
        ++batchWrites_;
    else
        ++commits_;  // a write on its own is its own transaction
    return true;
}

bool KeyValueStore::exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) == SQLITE_OK) return true;
    logError("KeyValueStore: %s failed on \"%s\": %s", sql, path_.c_str(), err ? err : sqlite3_errmsg(db_));
    sqlite3_free(err);
    return false;
}

void KeyValueStore::beginBatch() {
    // An inner batch joins the outer one and starts no transaction of its own.
    if (batchDepth_ > 0) {
        ++batchDepth_;
        return;
    }
    ensureOpen();
    // BEGIN IMMEDIATE below takes the write lock at once, so a lock held elsewhere shows up here
    // and not in the middle of the batch.
    batchDepth_ = 1;
    batchWrites_ = 0;
    batchFailed_ = false;
    // Without a transaction the writes still happen, each on its own (logged by exec).
    batchOpen_ = db_ && exec("BEGIN IMMEDIATE");
}

void KeyValueStore::commitBatch() {
    if (batchDepth_ == 0) {
        logWarning("KeyValueStore: commitBatch without a batch; ignored");
        return;
    }
    // After two begins, the first commit lowers the depth from 2 to 1 and returns; the second
    // reaches 0 and ends the transaction. Without an open transaction there is nothing to end, as
    // the writes took effect one by one.
    if (--batchDepth_ > 0 || !batchOpen_) return;
    batchOpen_ = false;
    if (!db_) return;
    // A batch is all or nothing: one failed write and none of the others reach the file.
    const bool hookRefuses = writeHook_ && !writeHook_("commit", "", writeHookUser_);
    // COMMIT is not attempted after a failed write. If COMMIT itself fails, the transaction may
    // still be open, so that case needs the rollback as well.
    if (!batchFailed_ && !hookRefuses && exec("COMMIT")) {
        // The whole batch counts as one commit, and an empty one as none.
        if (batchWrites_ > 0) ++commits_;
    } else {
        logError("KeyValueStore: the batch of %d writes to \"%s\" is rolled back%s", batchWrites_, path_.c_str(),
                 batchFailed_ ? " (one of them failed)" : "");
        exec("ROLLBACK");
    }
    batchWrites_ = 0;
    batchFailed_ = false;
}

void KeyValueStore::setIntegerForKey(const char* key, int value) {
    if (!key) return;
    ensureOpen();
    if (!upsert_) return;
    sqlite3_bind_text(upsert_, 1, key, -1, SQLITE_STATIC);
    sqlite3_bind_int64(upsert_, 2, value);
    runWrite(upsert_, "write", key);
}

// Stored as 1 or 0, so the row cannot be told from an integer and getIntegerForKey reads it too.
void KeyValueStore::setBoolForKey(const char* key, bool value) { setIntegerForKey(key, value ? 1 : 0); }

void KeyValueStore::setFloatForKey(const char* key, float value) {
    if (!key) return;
    // SQLite turns a bound NaN into NULL, which the NOT NULL value column would reject.
    if (std::isnan(value)) {
        logWarning("KeyValueStore: refused to store NaN for \"%s\"", key);
        return;
    }
    ensureOpen();
    if (!upsert_) return;
    sqlite3_bind_text(upsert_, 1, key, -1, SQLITE_STATIC);
    sqlite3_bind_double(upsert_, 2, static_cast<double>(value));
    runWrite(upsert_, "write", key);
}

void KeyValueStore::setStringForKey(const char* key, const std::string& value) {
    if (!key) return;
    ensureOpen();
    if (!upsert_) return;
    sqlite3_bind_text(upsert_, 1, key, -1, SQLITE_STATIC);
    // SQLITE_STATIC means SQLite does not copy the bytes; `value` outlives the step, and runWrite
    // drops the pointer afterwards.
    sqlite3_bind_text(upsert_, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    runWrite(upsert_, "write", key);
}

bool KeyValueStore::hasKey(const char* key) {
    if (!key || !findRow(key)) return false;
    // A select left standing on its row would keep a read transaction open.
    sqlite3_reset(select_);
    return true;
}

void KeyValueStore::deleteKey(const char* key) {
    if (!key) return;
    ensureOpen();
    if (!delete_) return;
    sqlite3_bind_text(delete_, 1, key, -1, SQLITE_STATIC);
    // Deleting an absent key also succeeds in SQLite, so it counts as a write like any other.
    runWrite(delete_, "delete", key);
}

}  // namespace eng
