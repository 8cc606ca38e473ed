#pragma once

#include <memory>
#include <string>

#include "app/lib/RunOptions.h"
#include "app/lib/Scenario.h"
#include "app/lib/SetupHooks.h"
#include "content/Assets.h"
#include "content/Scenes.h"
#include "game/GameManager.h"
#include "platform/engine/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/MemoryPreferenceStore.h"
#include "platform/engine/Prefs.h"

namespace bench {

// Which phone the engine plays on.
enum class Phone {
    EngineDefault,  // the engine's own device values
    Plain,          // the phone a plain cityrun plays on (assets/device.json)
};

// An engine as cityrun's run-up leaves it, with the log silenced: an
// in-memory preference store, every scene registered and every setup hook run
// with the default options. Nothing is loaded yet.
struct RunUp {
    explicit RunUp(Phone phone = Phone::EngineDefault) {
        engine::Prefs::SetStore(&prefs);
        engine::Log::SetSink({});
        eng = std::make_unique<engine::Engine>();
        if (phone == Phone::Plain) {
            if (auto device = engine::Device::Load(content::AssetPath("device.json"), nullptr)) {
                eng->device() = *device;
            }
        }
        content::RegisterScenes(*eng);
        app::RunOptions options;
        for (auto& hook : app::SetupHooks::All()) hook.hook(*eng, options);
    }
    ~RunUp() {
        eng.reset();
        engine::Prefs::SetStore(nullptr);
    }
    // As a plain cityrun goes: the SDK's splash, the main menu, the default
    // scenario's tap on Play, the city; then past the start-up fades and the
    // SDK's first rounds of periodic work, so what follows is the steady state.
    bool PlayFromTheSplash(double settleSeconds) {
        std::string error;
        auto scenario = app::LoadScenario(content::AssetPath("scenarios/default.txt"), error);
        if (!scenario) return false;
        app::ScheduleScenario(*scenario, *eng);
        eng->Scenes().LoadSceneNow("TallyraSplash");
        if (!eng->StepUntil([] { return GameManager::Instance() != nullptr; }, 120)) return false;
        eng->StepSeconds(settleSeconds);
        return true;
    }

    RunUp(const RunUp&) = delete;
    RunUp& operator=(const RunUp&) = delete;

    engine::MemoryPreferenceStore prefs;
    std::unique_ptr<engine::Engine> eng;
};

}  // namespace bench
