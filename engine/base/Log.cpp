#include "base/Log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <strings.h>
#include <vector>

namespace eng {

namespace {

struct LogState {
    std::recursive_mutex mutex;  // recursive: a sink may log
    LevelLogSink sink;
    bool quiet = false;
    RepeatedLogSite* repeatedSites = nullptr;  ///< chain of the sites that have logged, first first
    RepeatedLogSite* lastRepeatedSite = nullptr;
};

LogState& state() {
    static LogState* s = new LogState();  // never destroyed: logging may happen during exit
    return *s;
}

// Read without the lock on every call, so a hidden line costs two loads.
std::atomic<int> g_shown{static_cast<int>(LogLevel::warning)};
std::atomic<bool> g_hasSink{false};

bool shownOnStderr(LogLevel level) { return static_cast<int>(level) <= g_shown.load(std::memory_order_relaxed); }

/// Writes one line to stderr (when its level is shown) and to the sink.
void emit(LogLevel level, const char* text, size_t len) {
    LogState& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    static thread_local bool inSink = false;
    // quiet only silences stderr while a sink listens; a line logged from
    // inside the sink goes to stderr only, so a sink that logs cannot recurse.
    if (shownOnStderr(level) && (!s.quiet || !s.sink || inSink)) {
        // One call, so the line reaches unbuffered stderr in one piece.
        std::fprintf(stderr, "%s: %.*s\n", logLevelName(level), static_cast<int>(len), text);
    }
    if (s.sink && !inSink) {
        inSink = true;
        s.sink(level, std::string(text, len));
        inSink = false;
    }
}

void vlog(LogLevel level, const char* format, va_list args) {
    // Most lines fit the stack buffer; longer ones are formatted again into the heap.
    char stackBuf[1024];
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(stackBuf, sizeof stackBuf, format, args);
    const char* text = stackBuf;
    std::vector<char> heapBuf;
    if (n < 0) {
        text = "(log format error)";
        n = 18;
    } else if (static_cast<size_t>(n) >= sizeof stackBuf) {
        heapBuf.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(heapBuf.data(), heapBuf.size(), format, copy);
        text = heapBuf.data();
    }
    va_end(copy);
    // A trailing newline in the format is not part of the line.
    size_t len = static_cast<size_t>(n);
    while (len > 0 && (text[len - 1] == '\n' || text[len - 1] == '\r')) --len;
    emit(level, text, len);
}

}  // namespace

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::error: return "error";
        case LogLevel::warning: return "warning";
        case LogLevel::info: return "info";
        case LogLevel::debug: return "debug";
    }
    return "warning";
}

bool parseLogLevel(const char* name, LogLevel& out) {
    if (!name) return false;
    for (LogLevel l : {LogLevel::error, LogLevel::warning, LogLevel::info, LogLevel::debug}) {
        if (strcasecmp(name, logLevelName(l)) == 0) {
            out = l;
            return true;
        }
    }
    return false;
}

void setLogLevel(LogLevel shown) { g_shown.store(static_cast<int>(shown), std::memory_order_relaxed); }

LogLevel logLevel() { return static_cast<LogLevel>(g_shown.load(std::memory_order_relaxed)); }

bool logEnabled(LogLevel level) { return shownOnStderr(level) || g_hasSink.load(std::memory_order_relaxed); }

// Every leveled call: a hidden line returns before anything is formatted.
#define ENG_LOG_AT(level)                          \
    do {                                           \
        if (!format || !logEnabled(level)) return; \
        va_list args;                              \
        va_start(args, format);                    \
        vlog(level, format, args);                 \
        va_end(args);                              \
    } while (0)

void logAt(LogLevel level, const char* format, ...) { ENG_LOG_AT(level); }
void logError(const char* format, ...) { ENG_LOG_AT(LogLevel::error); }
void logWarning(const char* format, ...) { ENG_LOG_AT(LogLevel::warning); }
void logInfo(const char* format, ...) { ENG_LOG_AT(LogLevel::info); }
void logDebug(const char* format, ...) { ENG_LOG_AT(LogLevel::debug); }
void log(const char* format, ...) { ENG_LOG_AT(LogLevel::warning); }

#undef ENG_LOG_AT

void RepeatedLogSite::logAt(LogLevel level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    vlogAt(level, format, args);
    va_end(args);
}

void RepeatedLogSite::log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vlogAt(LogLevel::warning, format, args);
    va_end(args);
}

void RepeatedLogSite::vlogAt(LogLevel level, const char* format, va_list args) {
    if (!format) return;
    if (logged_.load(std::memory_order_acquire)) {
        repeats_.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    if (!logEnabled(level)) return;  // neither logged nor counted while hidden
    LogState& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    if (logged_.load(std::memory_order_relaxed)) {  // another thread came first
        repeats_.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(text_, sizeof text_, format, args);
    if (n < 0) std::snprintf(text_, sizeof text_, "(log format error)");
    for (size_t len = std::strlen(text_); len > 0 && (text_[len - 1] == '\n' || text_[len - 1] == '\r');)
        text_[--len] = '\0';
    level_ = level;
    if (s.lastRepeatedSite) s.lastRepeatedSite->next_ = this;
    else s.repeatedSites = this;
    s.lastRepeatedSite = this;
    logged_.store(true, std::memory_order_release);
    vlog(level, format, copy);  // the whole line, even when the kept copy is cut
    va_end(copy);
}

void flushRepeatedLogs() {
    LogState& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    for (RepeatedLogSite* site = s.repeatedSites; site; site = site->next_) {
        const unsigned long n = site->repeats_.exchange(0, std::memory_order_relaxed);
        if (n == 0 || !logEnabled(site->level_)) continue;
        char line[RepeatedLogSite::kTextSize + 48];
        const int len = std::snprintf(line, sizeof line, "%s (repeated %lu time%s)", site->text_, n, n == 1 ? "" : "s");
        if (len > 0) emit(site->level_, line, std::min(static_cast<size_t>(len), sizeof line - 1));
    }
}

void setLogSink(LogSink sink, bool quiet) {
    if (!sink) {
        setLevelLogSink(nullptr, quiet);
        return;
    }
    setLevelLogSink([plain = std::move(sink)](LogLevel, const std::string& line) { plain(line); }, quiet);
}

void setLevelLogSink(LevelLogSink sink, bool quiet) {
    LogState& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.sink = std::move(sink);
    s.quiet = quiet;
    g_hasSink.store(static_cast<bool>(s.sink), std::memory_order_relaxed);
}

void clearLogSink() {
    LogState& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.sink = nullptr;
    s.quiet = false;
    g_hasSink.store(false, std::memory_order_relaxed);
}

}  // namespace eng
