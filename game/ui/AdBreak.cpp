/*
 * Runs the ad break as a chain of routines that start one another. AdBreakLoop waits one period
 * and tests whether an ad is due, then either starts a fresh loop or hands over to CountDown,
 * which asks for the ad and starts the loop again.
 */
#include "game/ui/AdBreak.h"

#include <string>

#include "game/RemoteValues.h"
#include "sdk/Tallyra.h"

void AdBreak::OnStart() {
    StartRoutine(AdBreakLoop());
}

void AdBreak::StartAdBreak() {
    StartRoutine(AdBreakLoop());
}

void AdBreak::ShowCounter(int value) {
    if (ui::Text* text = AdbreakText.get()) text->SetText(std::to_string(value));
}

engine::Routine AdBreak::AdBreakLoop() {
    if (AdBreakPanel) AdBreakPanel->SetActive(false);
    Tallyra* sdk = Tallyra::Instance();
    // Read anew on each round, so a changed timer applies from the next wait.
    const double period = sdk ? static_cast<double>(sdk->getAdBreakTimer()) : 0.0;
    co_await engine::WaitSeconds{period};

    // Looked up again because the object may have come or gone during the wait.
    sdk = Tallyra::Instance();
    // Tested in this order and no further than the first that fails: the
    // availability test asks the SDK to load when nothing is ready.
    const bool due = sdk && sdk->canShowInterBecauseOfTimeCheck() &&
                     sdk->isInterestitialAvailable(Tallyra::Placeholders::AdBreak, true) &&
                     sdk->getEnableAdBreak();
    if (!due) {
        StartRoutine(AdBreakLoop());
        co_return;
    }
    ShowCounter(time);
    if (AdBreakPanel) AdBreakPanel->SetActive(RemoteValues::AdBreakUI);
    StartRoutine(CountDown());
}

engine::Routine AdBreak::CountDown() {
    int counter = time;
    // With time at 3 the text shows 3, 2 and 1 for a second each; at 0 the ad is requested without
    // a wait.
    while (counter > 0) {
        ShowCounter(counter);
        co_await engine::WaitSeconds{1};
        --counter;
    }
    ShowCounter(0);
    if (Tallyra* sdk = Tallyra::Instance())
        sdk->ShowInterestitial(Tallyra::Placeholders::AdBreak, "Ad_Break_Inter", {});
    if (AdBreakPanel) AdBreakPanel->SetActive(false);
    StartRoutine(AdBreakLoop());
}
