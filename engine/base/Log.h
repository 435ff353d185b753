#pragma once
// The engine's log: printf-style lines to stderr. Tests can capture lines with
// a sink (the sink receives every formatted line, without the trailing newline).
#include <functional>
#include <string>

namespace eng {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

using LogSink = std::function<void(const std::string& line)>;
/// Installs a sink that receives every line (in addition to stderr unless `quiet`).
void setLogSink(LogSink sink, bool quiet = false);
void clearLogSink();

}  // namespace eng
