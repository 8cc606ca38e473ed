#pragma once

#include <string>

#include "content/RunAssets.h"

namespace content {

// The assets every run reads, each through the reader the game itself uses
// (the city, the missions, the settings, the ads configuration, the baked nav
// mesh), read now: a run refuses a bad one before its first frame, with the
// message the game would log when it met it ("city: PATH: values.pools[0].size
// (100000000) must be between 0 and 1024"). Empty when all of them read. A
// baked nav mesh that is stale or damaged is no problem: it is baked again.
// The city, the missions, the texts of the settings and the ads
// configuration and the baked nav mesh's bytes are kept in `read`, for the
// run to build from.
std::string AssetsProblem(RunAssets& read);

}  // namespace content
