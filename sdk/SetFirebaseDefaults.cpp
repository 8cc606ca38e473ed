/*
 * Registers a game's sample hooks with the SDK at start; the SDK calls them later, and they add
 * defaults or write log lines. Without an SDK object nothing is registered.
 */
#include "sdk/SetFirebaseDefaults.h"

#include <cstdint>
#include <string>

#include "platform/vendors/firebase/DefaultsMap.h"
#include "sdk/Tallyra.h"

namespace {
void Log(const std::string& text) {
    if (Tallyra* sdk = Tallyra::Instance()) sdk->log(text);
}
}  // namespace

void SetFirebaseDefaults::OnStart() {
    Tallyra* sdk = Tallyra::Instance();
    if (!sdk) return;
    // Plain static functions are passed, so the hooks hold no pointer to this component.
    sdk->setFirebaseRemoteFuntionsForGameLogic(&SetFirebaseDefaults::setFirebaseRemoteDefaults,
                                               &SetFirebaseDefaults::fetchFirebaseRemoveValues);
    sdk->setByteFuntionsForGameLogic(&SetFirebaseDefaults::BtyeBrewRemoteSuccessMethod);
}

// Fills the caller's map through the reference, so the values 1 to 4 land directly in the object
// the SDK passed.
void SetFirebaseDefaults::setFirebaseRemoteDefaults(vendors::firebase::DefaultsMap& obj) {
    Log("customRemote");
    obj.Set("Var`", std::int32_t{1});
    obj.Set("Var1", std::int32_t{2});
    obj.Set("Var2", std::int32_t{3});
    obj.Set("Var3", std::int32_t{4});
    Log("customRemote End");
}

void SetFirebaseDefaults::fetchFirebaseRemoveValues() {
    Log("fetchRemoteValues");
}

// Registered although empty, so the arrival of that configuration changes nothing here.
void SetFirebaseDefaults::BtyeBrewRemoteSuccessMethod() {}
