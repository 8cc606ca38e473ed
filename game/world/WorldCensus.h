#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {
class Engine;
}

// Who is out in the city right now, for the run's report and its trace.
struct WorldCensus {
    struct Mover {
        std::string name;
        glm::vec3 position{0.f};
    };

    bool hasPlayer = false;
    glm::vec3 playerPosition{0.f};
    float playerHealth = 0.f;
    std::string playerVehicle;  // empty: on foot
    int wantedLevel = 0;
    float wantedPoints = 0.f;
    int coins = 0;
    std::vector<Mover> pedestrians;
    std::vector<Mover> police;
    std::vector<Mover> vehicles;

    static WorldCensus Take(engine::Engine& engine);
};
