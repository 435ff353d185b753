#include "base/Log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

namespace eng {

namespace {

struct LogState {
    std::recursive_mutex mutex;  // recursive: a sink may log
    LogSink sink;
    bool quiet = false;
    RepeatedLogSite* repeatedSites = nullptr;  ///< chain of the sites that have logged, first first
    RepeatedLogSite* lastRepeatedSite = nullptr;
};

LogState& state() {
    static LogState* s = new LogState();  // never destroyed: logging may happen during exit
    return *s;
}

/// Writes one line to stderr and the sink.
void emit(const char* text, size_t len) {
    LogState& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    static thread_local bool inSink = false;
    // quiet only silences stderr while a sink listens; a line logged from
    // inside the sink goes to stderr only, so a sink that logs cannot recurse.
    if (!s.quiet || !s.sink || inSink) {
        std::fwrite(text, 1, len, stderr);
        std::fputc('\n', stderr);
    }
    if (s.sink && !inSink) {
        inSink = true;
        s.sink(std::string(text, len));
        inSink = false;
    }
}

void vlog(const char* format, va_list args) {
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
    emit(text, len);
}

}  // namespace

void log(const char* format, ...) {
    if (!format) return;
    va_list args;
    va_start(args, format);
    vlog(format, args);
    va_end(args);
}

void RepeatedLogSite::log(const char* format, ...) {
    if (!format) return;
    if (logged_.load(std::memory_order_acquire)) {
        repeats_.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    LogState& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    if (logged_.load(std::memory_order_relaxed)) {  // another thread came first
        repeats_.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(text_, sizeof text_, format, args);
    va_end(args);
    if (n < 0) std::snprintf(text_, sizeof text_, "(log format error)");
    for (size_t len = std::strlen(text_); len > 0 && (text_[len - 1] == '\n' || text_[len - 1] == '\r');)
        text_[--len] = '\0';
    if (s.lastRepeatedSite) s.lastRepeatedSite->next_ = this;
    else s.repeatedSites = this;
    s.lastRepeatedSite = this;
    logged_.store(true, std::memory_order_release);
    vlog(format, copy);  // the whole line, even when the kept copy is cut
    va_end(copy);
}

void flushRepeatedLogs() {
    LogState& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    for (RepeatedLogSite* site = s.repeatedSites; site; site = site->next_) {
        const unsigned long n = site->repeats_.exchange(0, std::memory_order_relaxed);
        if (n == 0) continue;
        char line[RepeatedLogSite::kTextSize + 48];
        const int len = std::snprintf(line, sizeof line, "%s (repeated %lu time%s)", site->text_, n, n == 1 ? "" : "s");
        if (len > 0) emit(line, std::min(static_cast<size_t>(len), sizeof line - 1));
    }
}

void setLogSink(LogSink sink, bool quiet) {
    LogState& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.sink = std::move(sink);
    s.quiet = quiet;
}

void clearLogSink() {
    LogState& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.sink = nullptr;
    s.quiet = false;
}

}  // namespace eng
