#pragma once
// The pieces of a run shared by the headless and the windowed host.
#include <string>

#include "HostOptions.h"
#include "InputScript.h"

namespace host {

/// Search path (--assets first, then generated, then hand-written assets) and save store.
void prepareEnvironment(const HostOptions& options);
/// Reads and parses --input; false (messages printed) when the file is unreadable or bad.
bool loadInputScript(const HostOptions& options, InputScript& script);
/// Feeds the inputs of `frame` to the engine; `next` is the index of the first input not yet fed.
void feedScriptedInputs(const InputScript& script, int frame, size_t& next);

/// Headless run on the null back-end; returns the exit code.
int runHeadless(const HostOptions& options, const InputScript& script);
/// Windowed run on the gl back-end; returns the exit code.
int runWindowed(const HostOptions& options, const InputScript& script);

}  // namespace host
