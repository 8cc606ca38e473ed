#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "game/ProcessState.h"
#include "platform/engine/Engine.h"
#include "platform/engine/LogCapture.h"
#include "platform/engine/MemoryPreferenceStore.h"
#include "platform/engine/Prefs.h"

// The shared fixture: a fresh engine at 60 frames a second, an in-memory
// preference store and a captured log, and what the game keeps for a process
// as a fresh start of it has it (as every run starts). Tests step it and look
// from outside.
class EngineTest : public ::testing::Test {
  protected:
    EngineTest() {
        ProcessState::Reset();
        engine::Prefs::SetStore(&prefs);
        eng = std::make_unique<engine::Engine>(engine::Engine::Options{1.0 / 60.0, 1234, 0.5});
    }
    ~EngineTest() override {
        eng.reset();
        engine::Prefs::SetStore(nullptr);
    }

    void StepFrames(int n) { eng->StepFrames(n); }
    void StepSeconds(double s) { eng->StepSeconds(s); }
    bool StepUntil(const std::function<bool()>& pred, double limit) {
        return eng->StepUntil(pred, limit);
    }

    bool Logged(const std::string& line) const { return log.Contains(line); }
    int LoggedCount(const std::string& line) const { return log.Count(line); }

    engine::MemoryPreferenceStore prefs;
    engine::LogCapture log;
    std::unique_ptr<engine::Engine> eng;
};
