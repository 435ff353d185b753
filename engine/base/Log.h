#pragma once
// The engine's log: printf-style lines with a level, written to stderr as
// "<level>: <line>". Lines above the shown level (setLogLevel; warnings and
// errors by default) are dropped before they are formatted, so a hidden line
// costs a comparison and allocates nothing.
//
// Levels, most serious first:
//  - error: something the player loses: no window or renderer, no game data,
//    saves that cannot be kept;
//  - warning: missing or malformed data that got its default, a refused call;
//    every warning and error names the file, key or object it is about;
//  - info: how the run is set up (renderer, screenshot written, parts still
//    to come);
//  - debug: traces of what the game does (pools growing, autotiling misses,
//    per-frame values); shown with the host's --verbose.
// eng::log is the unleveled call of older code and means a warning.
//
// Tests can capture lines with a sink: it receives every line of every level,
// shown or not (without the level prefix and the trailing newline), so what a
// reader logs can be checked whatever the player would see.
//
// A line that may come every frame goes through ENG_LOG_REPEATED (or one of
// its leveled forms) instead: each call site logs its first line as usual and
// only counts the calls after it; flushRepeatedLogs (the host calls it when a
// run ends) writes one "<first line> (repeated N times)" line, at the site's
// level, per call site that was called again.
#include <atomic>
#include <cstdarg>
#include <functional>
#include <string>

namespace eng {

enum class LogLevel : int { error = 0, warning = 1, info = 2, debug = 3 };

/// "error", "warning", "info" or "debug".
const char* logLevelName(LogLevel level);
/// Reads a level's name (any letter case); false, `out` unchanged, when it names none.
bool parseLogLevel(const char* name, LogLevel& out);

/// Lines at `shown` or more serious reach stderr (default: warning).
void setLogLevel(LogLevel shown);
LogLevel logLevel();
/// True when a line at `level` goes anywhere: stderr, or a sink.
bool logEnabled(LogLevel level);

void logAt(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// A warning (the call of code written before the levels).
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

using LogSink = std::function<void(const std::string& line)>;
using LevelLogSink = std::function<void(LogLevel level, const std::string& line)>;
/// Installs a sink that receives every line of every level (in addition to
/// stderr, which still shows only the shown levels, unless `quiet`). One sink at
/// a time: installing one replaces the other kind too.
void setLogSink(LogSink sink, bool quiet = false);
void setLevelLogSink(LevelLogSink sink, bool quiet = false);
void clearLogSink();

/// One call site of ENG_LOG_REPEATED: a static object, so counting a call
/// allocates nothing. Sites that have logged are chained for the flush.
class RepeatedLogSite {
public:
    /// Longest first line kept for the summary, in bytes (longer ones are cut).
    static constexpr int kTextSize = 192;

    /// The first call whose level is shown formats and logs the line; later
    /// calls only count. Calls while the level is hidden do nothing.
    void logAt(LogLevel level, const char* format, ...) __attribute__((format(printf, 3, 4)));
    /// logAt(LogLevel::warning, ...).
    void log(const char* format, ...) __attribute__((format(printf, 2, 3)));
    /// Calls since the first that were counted and not yet summarised.
    unsigned long pending() const { return repeats_.load(std::memory_order_relaxed); }

private:
    friend void flushRepeatedLogs();
    void vlogAt(LogLevel level, const char* format, va_list args);
    std::atomic<bool> logged_{false};
    std::atomic<unsigned long> repeats_{0};
    LogLevel level_ = LogLevel::warning;
    char text_[kTextSize] = {};
    RepeatedLogSite* next_ = nullptr;
};

/// Writes "<first line> (repeated N times)" for every repeated call site that
/// was called again since the last flush, and starts their counts afresh.
void flushRepeatedLogs();

}  // namespace eng

/// A line that may repeat every frame, at the given level (see above).
#define ENG_LOG_REPEATED_AT(level, ...)                   \
    do {                                                  \
        static ::eng::RepeatedLogSite eng_log_repeated_; \
        eng_log_repeated_.logAt(level, __VA_ARGS__);      \
    } while (0)
#define ENG_LOG_REPEATED_ERROR(...) ENG_LOG_REPEATED_AT(::eng::LogLevel::error, __VA_ARGS__)
#define ENG_LOG_REPEATED_WARNING(...) ENG_LOG_REPEATED_AT(::eng::LogLevel::warning, __VA_ARGS__)
#define ENG_LOG_REPEATED_INFO(...) ENG_LOG_REPEATED_AT(::eng::LogLevel::info, __VA_ARGS__)
#define ENG_LOG_REPEATED_DEBUG(...) ENG_LOG_REPEATED_AT(::eng::LogLevel::debug, __VA_ARGS__)
/// eng::log for a line that may repeat every frame: a warning.
#define ENG_LOG_REPEATED(...) ENG_LOG_REPEATED_WARNING(__VA_ARGS__)
