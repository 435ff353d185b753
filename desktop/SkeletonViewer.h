#pragma once
// A small viewer for artists: one skeleton of the game playing one animation
// in a loop over a plain background, instead of the game.
#include "HostOptions.h"

namespace host {

/// Sets the director up and runs the viewer scene for options.viewerSkeleton / viewerAnimation.
void startSkeletonViewer(const HostOptions& options);

}  // namespace host
