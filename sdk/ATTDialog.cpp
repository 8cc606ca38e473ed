/*
 * Shows the consent panel variant that fits the screen and passes the tracking answer on to the
 * SDK.
 */
#include "sdk/ATTDialog.h"

#include "platform/engine/Device.h"
#include "platform/engine/Engine.h"
#include "sdk/Tallyra.h"

void ATTDialog::OnStart() {
    // Any orientation other than exactly Portrait gets the landscape variant.
    const bool upright =
        gameObject().engine().device().orientation == engine::Device::Orientation::Portrait;
    if (auto& variant = upright ? portrait : landscape) variant->SetActive(true);
}

void ATTDialog::OKClicked() {
    if (Tallyra* sdk = sdk_.get()) sdk->log("Showing ATT Dialog.");
}

void ATTDialog::AuthorizationTrackingReceived(std::int32_t status) {
    if (Tallyra* sdk = sdk_.get()) sdk->ATTStatusRecieved(status);
}
