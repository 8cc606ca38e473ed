#pragma once

#include <string>
#include <vector>

#include "content/sdk/SdkDialogs.h"
#include "platform/engine/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/vendors/firebase/Analytics.h"
#include "platform/vendors/play/ReviewManager.h"
#include "sdk/TallyraSplashFixture.h"
#include "sdk/analytics/FirebaseManager.h"
#include "sdk/device/DailyNotification.h"
#include "sdk/device/GooglePlayReviewManager.h"

// The SDK's splash with its own panels (the scene's rate-us, no-internet and
// consent panels, the review manager and the reminder), run up to the point
// where Firebase reports events and the splash has been left.
class SdkDialogsFixture : public TallyraSplashFixture {
  protected:
    SdkDialogsFixture() { DailyNotification::isOnceDone = false; }

    void AddToSplash(engine::Engine& e, engine::GameObject& root) override {
        content::sdk::BuildSdkDialogs(e, &root, *root.GetComponent<Tallyra>());
    }

    Tallyra* Started() {
        Tallyra* sdk = Launch();
        StepSeconds(3);
        return sdk;
    }

    GooglePlayReviewManager& review() { return *GooglePlayReviewManager::Instance(); }
    vendors::play::ReviewManager& store() { return eng->Service<vendors::play::ReviewManager>(); }
    vendors::firebase::Analytics& analytics() {
        return eng->Service<vendors::firebase::Analytics>();
    }
    int Sent(const std::string& name) {
        return static_cast<int>(analytics().EventsNamed(name).size());
    }

    // The tappable button of that name (only the shown variant's can be tapped).
    bool Tap(const std::string& name) {
        for (ui::Button* b : eng->Objects().FindAll<ui::Button>()) {
            if (b->gameObject().name() == name && b->CanClick()) return b->Click();
        }
        return false;
    }
    bool Shown(const std::string& name) {
        engine::GameObject* o = eng->Objects().Find(name);
        return o && o->activeInHierarchy();
    }
};
