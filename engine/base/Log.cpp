#include "base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace eng {

namespace {

struct LogState {
    std::recursive_mutex mutex;  // recursive: a sink may log
    LogSink sink;
    bool quiet = false;
};

LogState& state() {
    static LogState* s = new LogState();  // never destroyed: logging may happen during exit
    return *s;
}

}  // namespace

void log(const char* format, ...) {
    if (!format) return;
    // Most lines fit the stack buffer; longer ones are formatted again into the heap.
    char stackBuf[1024];
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(stackBuf, sizeof stackBuf, format, args);
    va_end(args);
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
