#pragma once

#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"

namespace packages {

// The packages' own dice (a pedestrian's next waypoint, a car's turn at a
// junction), apart from the engine's, so that the game's draws come out the
// same whatever the packages do; seeded, so a run repeats.
class PackageRandom : public engine::EngineService {
  public:
    explicit PackageRandom(engine::Engine&) : random_(0x5eedc17ull) {}
    static engine::Random& Of(engine::Engine& engine) {
        return engine.Service<PackageRandom>().random_;
    }

  private:
    engine::Random random_;
};

}  // namespace packages
