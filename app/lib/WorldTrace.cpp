// The city in the run's report (the `world` object) and, with --trace FILE,
// a JSON line once a simulated second with everyone's position.

#include <cmath>
#include <memory>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/lib/OutputFiles.h"
#include "app/lib/Registrations.h"
#include "game/world/HelicopterAI.h"
#include "game/world/PoliceVehicleCatchManager.h"
#include "game/world/WorldCensus.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Slider.h"

namespace {

using nlohmann::json;

// Rounds to hundredths in double: 12.3456 becomes 1234.56, then 1235, then 12.35. Rounded in float
// and widened afterwards, the same value would print with a long tail of digits.
json Point(glm::vec3 p) {
    auto r = [](float v) { return std::round(static_cast<double>(v) * 100.0) / 100.0; };
    return json::array({r(p.x), r(p.y), r(p.z)});
}

// Starts as an array rather than a default json, which is null, so an empty list prints as [].
json Movers(const std::vector<WorldCensus::Mover>& movers) {
    json out = json::array();
    for (const auto& m : movers) out.push_back(Point(m.position));
    return out;
}

// Takes the census once and fills every field from it, so the counts and the player's state belong
// to the same moment.
json WorldObject(engine::Engine& engine) {
    WorldCensus c = WorldCensus::Take(engine);
    json j;
    // Without a player the whole entry is null; with one who has no vehicle, only the vehicle
    // field is.
    j["player"] = c.hasPlayer
                      ? json{{"position", Point(c.playerPosition)},
                             {"health", c.playerHealth},
                             {"vehicle", c.playerVehicle.empty() ? json() : json(c.playerVehicle)}}
                      : json();
    j["wantedLevel"] = c.wantedLevel;
    j["wantedPoints"] = c.wantedPoints;
    j["pedestrians"] = c.pedestrians.size();
    j["police"] = c.police.size();
    j["vehicles"] = c.vehicles.size();
    j["coins"] = c.coins;
    return j;
}

// Owned by the engine; the run owns the file.
class TraceWriter : public engine::EngineService {
  public:
    explicit TraceWriter(engine::Engine& engine) : engine_(engine) {}
    ~TraceWriter() override {
        // A zero token means WriteTo never ran and there is nothing to remove. Otherwise the hook
        // holds this object's address and has to go before the object does.
        if (token_) engine_.RemoveStageHook(token_);
    }

    // The stream is the run's, and outlives the engine.
    void WriteTo(std::ostream& out) {
        // Set before the hook is added, because Tick writes through the pointer without checking
        // it.
        out_ = &out;
        token_ = engine_.AddStageHook(engine::Stage::EndOfFrame, [this] { Tick(); });
    }

  private:
    void Tick() {
        // Once per whole simulated second, the first frame at or past it.
        auto second = static_cast<long long>(engine_.Time().realTime() + 1e-6);
        // A frame at 0.0 s writes t 0 and sets next_ to 1, so one at 0.5 s returns here and one at
        // 1.003 s writes t 1. A jump from 1.9 s to 4.2 s writes a single line with t 4; seconds 2
        // and 3 get none.
        if (second < next_) return;
        next_ = second + 1;
        WorldCensus c = WorldCensus::Take(engine_);
        json line;
        line["t"] = second;
        line["scene"] = engine_.Scenes().activeSceneName();
        line["player"] = c.hasPlayer ? Point(c.playerPosition) : json();
        line["vehicle"] = c.playerVehicle.empty() ? json() : json(c.playerVehicle);
        line["wanted"] = c.wantedLevel;
        line["coins"] = c.coins;
        line["pedestrians"] = Movers(c.pedestrians);
        line["police"] = Movers(c.police);
        line["vehicles"] = Movers(c.vehicles);
        HelicopterAI* heli = engine_.Objects().FindFirst<HelicopterAI>();
        line["helicopter"] = heli ? Point(heli->transform().position()) : json();
        // How far the police at hand have filled the busted slider, 0 to 1.
        PoliceVehicleCatchManager* catcher =
            engine_.Objects().FindFirst<PoliceVehicleCatchManager>();
        ui::Slider* slider = catcher ? catcher->policeVehicleSlider.get() : nullptr;
        // With no catch manager or no slider this is 0, not null, so the field is a number in
        // either case.
        line["busted"] =
            slider ? std::round(static_cast<double>(slider->value()) * 100.0) / 100.0 : 0.0;
        *out_ << line.dump() << "\n";
        // Flushed after each line, so the file can be followed during the run and keeps its last
        // line if the run stops abruptly.
        out_->flush();
    }

    engine::Engine& engine_;
    std::ostream* out_ = nullptr;
    std::uint64_t token_ = 0;
    long long next_ = 0;
};

}  // namespace

nlohmann::json app::WorldSection(engine::Engine& engine) {
    return WorldObject(engine);
}

// The writer is asked to write only when the run has a --trace output, so without one no hook is
// added here. The result is an empty string either way.
std::string app::OpenTrace(engine::Engine& engine, const app::RunOptions&) {
    if (app::OutputFile* trace = engine.Service<app::RunOutputs>().Find("--trace")) {
        engine.Service<TraceWriter>().WriteTo(trace->stream());
    }
    return {};
}
