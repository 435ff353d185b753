#include "BuildInfo.h"

// The build system defines RR_BUILD_ID for this file alone, from the commit the
// tree was configured at (it configures again after each commit).
#ifndef RR_BUILD_ID
#define RR_BUILD_ID "unknown unknown"
#endif

namespace host {

const char* buildId() { return RR_BUILD_ID; }

}  // namespace host
