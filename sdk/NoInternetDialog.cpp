/*
 * Runs the no-network panel, whose buttons either quit the game or close the panel once a network
 * is reachable.
 */
#include "sdk/NoInternetDialog.h"

#include "platform/engine/Device.h"
#include "platform/engine/Engine.h"
#include "sdk/Tallyra.h"

// Returns the field itself, which may be unset, so callers test it before use.
engine::Ref<engine::GameObject>& NoInternetDialog::Variant() {
    const bool left =
        gameObject().engine().device().orientation == engine::Device::Orientation::LandscapeLeft;
    return left ? landscape : portrait;
}

void NoInternetDialog::OnEnable() {
    if (auto& variant = Variant()) variant->SetActive(true);
}

void NoInternetDialog::quite() {
    // Logged before Quit, while the app is still running.
    if (Tallyra* sdk = sdk_.get()) sdk->logEvent("AppQuitNoInternet");
    gameObject().engine().app().Quit();
}

void NoInternetDialog::retry() {
    engine::Engine& e = gameObject().engine();
    if (e.app().reachability() != engine::Reachability::None) {
        if (auto& variant = Variant()) variant->SetActive(false);
        if (Tallyra* sdk = sdk_.get()) sdk->disableNoInternetDialog();
        return;
    }
    Tallyra* sdk = sdk_.get();
    if (sdk) {
        sdk->logEvent("RetryInternetCheck");
        sdk->log("There is No Network Connection.");
    }
    // Called on the class, so the player gets the message even when no SDK object is found.
    Tallyra::_ShowAndroidToastMessage("Please Check Your Internet Connection Before Retrying.");
}
