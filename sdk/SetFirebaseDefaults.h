#pragma once

#include "platform/engine/Component.h"

namespace vendors::firebase {
class DefaultsMap;
}

// How a game hands the SDK its remote-configuration hooks: its own defaults,
// what to do once values are fetched, and what to do when ByteBrew's remote
// configuration arrives. It must start before the SDK builds its defaults.
class SetFirebaseDefaults : public engine::Component {
  public:
    // Static: the SDK keeps the hooks for the run, long after the scene that
    // registered them is gone.
    static void setFirebaseRemoteDefaults(vendors::firebase::DefaultsMap& obj);
    static void fetchFirebaseRemoveValues();
    static void BtyeBrewRemoteSuccessMethod();

  protected:
    void OnStart() override;
};
