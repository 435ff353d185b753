#pragma once
// Which build this host is, for the header of recorded runs.

namespace host {

/// "<configuration> <commit>", e.g. "debug 1a2b3c4d5e6f"; "unknown" parts when the build was not told.
const char* buildId();

}  // namespace host
