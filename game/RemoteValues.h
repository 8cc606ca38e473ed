#pragma once

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/vendors/firebase/DefaultsMap.h"

// Game rules tuned from remote configuration. Readers take the static values
// at the moment they need them; until the SDK has fetched and activated the
// remote values (or for the whole run, when it cannot) they are the defaults
// compiled in here.
class RemoteValues : public engine::Component {
  public:
    static inline float MissionAskTime = 30.f;                // seconds
    static inline std::int64_t GunPickDefaultCash = 100;      // coins
    static inline std::int64_t GunPickIncreaseCash = 20;      // coins
    static inline std::int64_t PoliceStarsDecreaseTime = 80;  // seconds
    static inline bool AdBreakUI = true;
    static inline bool EasyMode = true;
    static inline bool SkipCutSceneOnRV = false;

    static RemoteValues* Instance();

    // The hooks handed to the SDK. They touch only the statics, so the SDK
    // may call them after this component's scene is gone.
    static void setFirebaseRemoteDefaults(vendors::firebase::DefaultsMap& obj);
    static void fetchFirebaseRemoveValues();
    static void BtyeBrewRemoteSuccessMethod();

  protected:
    void OnCreate() override;
    void OnStart() override;

  private:
    static inline engine::Ref<RemoteValues> instance;
};
