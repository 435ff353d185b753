#pragma once
// The engine's log: printf-style lines to stderr. Tests can capture lines with
// a sink (the sink receives every formatted line, without the trailing newline).
//
// A line that may come every frame goes through ENG_LOG_REPEATED instead of
// log: each call site logs its first line as usual and only counts the calls
// after it; flushRepeatedLogs (the host calls it when a run ends) writes one
// "<first line> (repeated N times)" line per call site that was called again.
#include <atomic>
#include <functional>
#include <string>

namespace eng {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

using LogSink = std::function<void(const std::string& line)>;
/// Installs a sink that receives every line (in addition to stderr unless `quiet`).
void setLogSink(LogSink sink, bool quiet = false);
void clearLogSink();

/// One call site of ENG_LOG_REPEATED: a static object, so counting a call
/// allocates nothing. Sites that have logged are chained for the flush.
class RepeatedLogSite {
public:
    /// Longest first line kept for the summary, in bytes (longer ones are cut).
    static constexpr int kTextSize = 192;

    /// The first call formats and logs the line; later calls only count.
    void log(const char* format, ...) __attribute__((format(printf, 2, 3)));
    /// Calls since the first that were counted and not yet summarised.
    unsigned long pending() const { return repeats_.load(std::memory_order_relaxed); }

private:
    friend void flushRepeatedLogs();
    std::atomic<bool> logged_{false};
    std::atomic<unsigned long> repeats_{0};
    char text_[kTextSize] = {};
    RepeatedLogSite* next_ = nullptr;
};

/// Writes "<first line> (repeated N times)" for every repeated call site that
/// was called again since the last flush, and starts their counts afresh.
void flushRepeatedLogs();

}  // namespace eng

/// eng::log for a line that may repeat every frame (see above).
#define ENG_LOG_REPEATED(...)                             \
    do {                                                  \
        static ::eng::RepeatedLogSite eng_log_repeated_; \
        eng_log_repeated_.log(__VA_ARGS__);               \
    } while (0)
