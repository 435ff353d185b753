// Input files (--input, and the recorded runs --record writes): any bytes are
// either read or refused with line-numbered messages, never a crash; what is
// read writes back to lines that read the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "InputScript.h"
#include "base/Log.h"

namespace {
const bool quiet = [] {
    eng::setLogSink([](const std::string&) {}, true);
    return true;
}();
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)quiet;
    host::InputScript script;
    std::vector<std::string> errors;
    const bool ok = script.parse(std::string(reinterpret_cast<const char*>(data), size), errors);
    if (ok != errors.empty()) __builtin_trap();  // refused exactly when there is a message
    if (!ok) return 0;

    // What was read writes back to a file that reads the same inputs.
    std::string text;
    for (const host::ScriptedInput& in : script.inputs) {
        char line[160];
        text.append(line, (size_t)host::InputScript::format(in, line, sizeof line)).push_back('\n');
    }
    host::InputScript again;
    errors.clear();
    if (!again.parse(text, errors) || again.inputs.size() != script.inputs.size()) __builtin_trap();
    for (size_t i = 0; i < script.inputs.size(); ++i) {
        const host::ScriptedInput& a = script.inputs[i];
        const host::ScriptedInput& b = again.inputs[i];
        if (a.frame != b.frame || a.kind != b.kind || a.phase != b.phase || a.key != b.key || a.touchId != b.touchId ||
            a.x != b.x || a.y != b.y || a.frameTime != b.frameTime)
            __builtin_trap();
    }
    return 0;
}
