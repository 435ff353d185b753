#pragma once
// The persistent key-value store, backed by SQLite.
//
// One table: kv(key TEXT PRIMARY KEY NOT NULL, value NOT NULL), values in
// SQLite's own types (INTEGER for ints and bools, REAL for floats, TEXT for
// strings). Every set is its own transaction, so a kill never leaves a half
// written value; a batch (beginBatch .. commitBatch, or a Batch guard) makes
// many sets one transaction: all of them reach the file or, after a crash or a
// kill before the commit, none (the old values stay). A file that is not a readable database (garbage, truncated,
// or a database without a usable kv table) is moved aside as
// "<file>.corrupt-<unix time>" (with its journal, if any), logged, and a fresh
// store starts: nothing is deleted.
//
// Typed getters return the default when the key is absent or holds a value of
// another type that cannot be read as the asked one:
//  - int:    INTEGER (saturated at the int range); REAL cut towards zero;
//            TEXT only when the whole text is a number ("12", " 7 ", "2.5" -> 2);
//  - bool:   INTEGER / REAL non-zero; TEXT "true"/"false" (any case) or numeric text;
//  - float:  INTEGER, REAL, numeric TEXT;
//  - string: TEXT as is; INTEGER in decimal; REAL in its shortest exact text.
// Unlike SQLite's own casts, text that is not wholly a number ("12abc", "")
// never reads as a number: it gives the default. BLOBs always give the default.
// Setting a float that is NaN is refused (logged): the old value stays.
//
// If a getter or setter is used before open(), the default path is opened.
// When no file can be used at all, the store lives in memory (logged).
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class KeyValueStore {
public:
    static KeyValueStore& getInstance();

    /// Default file: $XDG_DATA_HOME/rubblerun/save.db, else ~/.local/share/rubblerun/save.db.
    static std::string defaultPath();

    /// Opens (creating it and its directory if needed) the store at `path`;
    /// closes any open one. ":memory:" opens a store that is not saved.
    /// Returns false when it had to fall back to memory.
    bool open(const std::string& path);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    const std::string& getPath() const { return path_; }
    /// True when the store lives in memory (asked for, or the file could not be used).
    bool isInMemory() const { return inMemory_; }
    /// Where the last unreadable file was moved; "" when none was.
    const std::string& getLastCorruptAside() const { return lastAside_; }

    int getIntegerForKey(const char* key, int defaultValue = 0);
    bool getBoolForKey(const char* key, bool defaultValue = false);
    float getFloatForKey(const char* key, float defaultValue = 0.f);
    std::string getStringForKey(const char* key, const std::string& defaultValue = "");

    void setIntegerForKey(const char* key, int value);
    void setBoolForKey(const char* key, bool value);
    void setFloatForKey(const char* key, float value);
    void setStringForKey(const char* key, const std::string& value);

    bool hasKey(const char* key);
    void deleteKey(const char* key);

    // --- batches -----------------------------------------------------------------
    /// The writes from here to the matching commitBatch are one transaction. Batches nest:
    /// only the outermost commits. Reads inside a batch see its writes.
    void beginBatch();
    /// Commits the batch when it is the outermost; a commit that fails rolls the batch back (logged).
    void commitBatch();
    bool isInBatch() const { return batchDepth_ > 0; }
    /// A batch for the guard's scope.
    class Batch {
    public:
        explicit Batch(KeyValueStore& store = KeyValueStore::getInstance()) : store_(store) { store_.beginBatch(); }
        ~Batch() { store_.commitBatch(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        KeyValueStore& store_;
    };
    /// Transactions that wrote to the store since the program started: one per write outside
    /// a batch, one per batch that wrote.
    unsigned long getCommitCount() const { return commits_; }

    // --- failures, for tests ----------------------------------------------------
    /// Called before each write ("write" or "delete", with its key) and before a batch's
    /// commit ("commit", key ""); when it returns false that step fails as a full or broken
    /// disk would make it fail (logged). A batch in which any write failed is rolled back
    /// whole at its commit: its writes reach the file all together or not at all.
    using WriteHook = bool (*)(const char* what, const char* key, void* user);
    void setWriteHook(WriteHook hook, void* user = nullptr) {
        writeHook_ = hook;
        writeHookUser_ = user;
    }

    KeyValueStore() = default;  ///< tests may own a store of their own
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

private:
    void ensureOpen();
    /// Opens `path` and checks it is a usable store; false (closed) when not.
    /// `corrupt` tells whether the file is there but unreadable as a store.
    bool tryOpen(const std::string& path, bool& corrupt);
    bool prepareStatements();
    void finalizeStatements();
    void moveAside(const std::string& path);
    /// Steps `stmt` (its key bound) to its row; false when no row (or an error, logged).
    bool findRow(const char* key);
    bool runWrite(sqlite3_stmt* stmt, const char* what, const char* key);
    bool exec(const char* sql);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    std::string path_;
    std::string lastAside_;
    bool inMemory_ = false;
    int batchDepth_ = 0;
    bool batchOpen_ = false;  ///< the outermost batch's transaction is open on db_
    int batchWrites_ = 0;     ///< writes done in it
    bool batchFailed_ = false;  ///< a write of it failed: it is rolled back at its commit
    WriteHook writeHook_ = nullptr;
    void* writeHookUser_ = nullptr;
    unsigned long commits_ = 0;
};

}  // namespace eng
