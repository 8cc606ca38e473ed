#pragma once

// What the game keeps for the whole process rather than in a scene, because
// its design names these as statics: the remote values in force
// (RemoteValues), the reminder set up once a process
// (DailyNotification::isOnceDone), the coins counted for the report
// (GameData::CoinsEarned, CoinsSpent), the kills it counts
// (GameData::PedestriansKilled, PoliceKilled, VehiclesWrecked) and the gun's
// price of the last gameplay scene (GameData::GunPickCoinAmmount).
//
// A run stands for one start of the app, so app::Run resets them before it
// builds anything: the tenth run in a process starts from the same values as
// the first, whatever the runs before it tuned or counted. This is the one
// list of such state; a static that outlives a scene joins it here.
class ProcessState {
  public:
    ProcessState() = delete;

    // Every value above back to what the program starts with.
    static void Reset();
};
