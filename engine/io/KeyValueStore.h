#pragma once
// The persistent key-value store, backed by SQLite.
//
// One table: kv(key TEXT PRIMARY KEY NOT NULL, value NOT NULL), values in
// SQLite's own types (INTEGER for ints and bools, REAL for floats, TEXT for
// strings). Every set is its own transaction, so a kill never leaves a half
// written value. A file that is not a readable database is moved aside as
// "<file>.corrupt-<unix time>", logged, and a fresh store starts.
//
// Typed getters return the default when the key is absent or holds a value of
// another type that cannot be read as the asked one.
#include <string>

struct sqlite3;

namespace eng {

class KeyValueStore {
public:
    static KeyValueStore& getInstance();

    /// Default file: $XDG_DATA_HOME/rubblerun/save.db, else ~/.local/share/rubblerun/save.db.
    static std::string defaultPath();

    /// Opens (creating if needed) the store at `path`; closes any open one.
    /// Falls back to an in-memory store (logged) when the file cannot be used at all.
    bool open(const std::string& path);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    const std::string& getPath() const { return path_; }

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

private:
    KeyValueStore() = default;
    void ensureOpen();
    sqlite3* db_ = nullptr;
    std::string path_;
};

}  // namespace eng
