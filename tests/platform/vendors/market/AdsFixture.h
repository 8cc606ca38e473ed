#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/vendors/market/AdMarket.h"
#include "support/EngineTest.h"

// A component that writes the app's focus changes into a timeline, beside
// the ad events a test writes there, so the order of both can be stated.
class FocusProbe : public engine::Component {
  public:
    std::vector<std::string>* timeline = nullptr;
    int lost = 0;
    int gained = 0;

  protected:
    void OnFocus(bool focused) override {
        // The launch's own focus event tells of the focus the app already has.
        if (focused == focused_) return;
        focused_ = focused;
        (focused ? gained : lost)++;
        if (timeline) timeline->push_back(focused ? "focus gained" : "focus lost");
    }

  private:
    bool focused_ = true;
};

// An engine with the ad market at its built-in, predictable profile (every
// request filled after 1 s, 5 s on screen, nothing fails, nobody clicks) and
// a focus probe.
class AdsTest : public EngineTest {
  protected:
    AdsTest() {
        probe = eng->CreateObject("focus probe")->AddComponent<FocusProbe>();
        probe->timeline = &timeline;
    }

    vendors::market::AdMarket& market() { return eng->Service<vendors::market::AdMarket>(); }
    vendors::market::FormatProfile& Profile(vendors::market::Network n, vendors::market::Format f) {
        return market().Profile(n, f);
    }
    void Note(std::string what) { timeline.push_back(std::move(what)); }

    std::vector<std::string> timeline;
    FocusProbe* probe = nullptr;
};
