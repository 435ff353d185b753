#include <cstdio>

#include "HostRun.h"

namespace host {

int runWindowed(const HostOptions& options, const InputScript& script) {
    (void)script;
    (void)options;
    std::fprintf(stderr, "rubblerun: this build has no window yet; use --headless --frames N\n");
    return 1;
}

}  // namespace host
