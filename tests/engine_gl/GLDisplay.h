#pragma once
// A display for the window tests: the one in DISPLAY when it works, else an
// Xvfb server started for this test program (stopped at exit). Mesa's software
// renderer (llvmpipe) is asked for so results do not depend on a GPU.
#include <string>

namespace gltest {

/// True when a window can be opened; `why` says what failed otherwise.
bool ensureDisplay(std::string& why);

/// Allocations made on this thread between these calls are not reported as leaks.
/// The window tests use it: llvmpipe's JIT-compiled code keeps small blocks for the
/// life of the process, and frames in JIT code name no library a suppression could match.
void pauseLeakChecks();
void resumeLeakChecks();

}  // namespace gltest
