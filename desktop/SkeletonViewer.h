#pragma once
// A small viewer for artists: one skeleton of the game playing one animation
// in a loop over a plain background, instead of the game.
#include <string>

#include "HostOptions.h"

namespace host {

/// Sets the director up and runs the viewer scene for options.viewerSkeleton / viewerAnimation.
/// False, with `error` set, when the skeleton cannot be read or has no such animation.
bool startSkeletonViewer(const HostOptions& options, std::string& error);

}  // namespace host
