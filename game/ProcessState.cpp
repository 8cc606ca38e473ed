#include "game/ProcessState.h"

#include <cstdint>

#include "game/GameData.h"
#include "game/RemoteValues.h"
#include "sdk/device/DailyNotification.h"

namespace {

// The values written into RemoteValues' declarations, taken as the program
// starts: those statics are constant-initialised, so they hold their
// compiled-in values before this is made and before anything can tune them.
struct RemoteDefaults {
    float MissionAskTime = RemoteValues::MissionAskTime;
    std::int64_t GunPickDefaultCash = RemoteValues::GunPickDefaultCash;
    std::int64_t GunPickIncreaseCash = RemoteValues::GunPickIncreaseCash;
    std::int64_t PoliceStarsDecreaseTime = RemoteValues::PoliceStarsDecreaseTime;
    bool AdBreakUI = RemoteValues::AdBreakUI;
    bool EasyMode = RemoteValues::EasyMode;
    bool SkipCutSceneOnRV = RemoteValues::SkipCutSceneOnRV;
};
const RemoteDefaults kRemoteDefaults;

}  // namespace

void ProcessState::Reset() {
    RemoteValues::MissionAskTime = kRemoteDefaults.MissionAskTime;
    RemoteValues::GunPickDefaultCash = kRemoteDefaults.GunPickDefaultCash;
    RemoteValues::GunPickIncreaseCash = kRemoteDefaults.GunPickIncreaseCash;
    RemoteValues::PoliceStarsDecreaseTime = kRemoteDefaults.PoliceStarsDecreaseTime;
    RemoteValues::AdBreakUI = kRemoteDefaults.AdBreakUI;
    RemoteValues::EasyMode = kRemoteDefaults.EasyMode;
    RemoteValues::SkipCutSceneOnRV = kRemoteDefaults.SkipCutSceneOnRV;

    DailyNotification::isOnceDone = false;

    GameData::CoinsEarned = 0;
    GameData::CoinsSpent = 0;
    GameData::GunPickCoinAmmount = 0;
    GameData::PedestriansKilled = 0;
    GameData::PoliceKilled = 0;
    GameData::VehiclesWrecked = 0;
}
