#pragma once

#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace app {

// What became of every line of a run's scenario: each is entered when the
// scenario is scheduled, so a line the run never reaches is there too.
// A line is done when its time came and it did what it asks; failed when it
// could not (ScenarioStep::Fail); not reached when its time is past the end
// of the run. A line that sends the player somewhere (walk, drive, zone,
// checkpoint, pickup) is on its way until he gets there; one still on its
// way at the end, or dropped for another before it got there, did not
// arrive.
class ScenarioLines : public engine::EngineService {
  public:
    enum class Status { NotReached, Done, Failed, OnItsWay, NotArrived };
    struct Entry {
        std::string where;  // "FILE:LINE"
        std::string text;
        double at = 0;          // the line's time
        double ranAt = -1;      // simulated real time its action ran; -1 never
        double arrivedAt = -1;  // a move that got there; -1 otherwise
        Status status = Status::NotReached;
        std::string note;  // why a move did not arrive
    };

    explicit ScenarioLines(engine::Engine& engine) : engine_(engine) {}

    // The line's id, for the calls below (never 0).
    int Add(std::string where, std::string text, double at);
    // Its time has come. Ignored for an id that is 0 or unknown, as are the
    // calls below.
    void Ran(int id);
    void Failed(int id);
    // The player is on his way for it.
    void OnItsWay(int id);
    void Arrived(int id);
    // The move ended without getting there, for the reason given.
    void NotArrived(int id, std::string why);
    // "FILE:LINE" of a line; empty for an unknown id.
    std::string Where(int id) const;

    // In the order the lines were added (the scenario's times). A move still
    // on its way is listed as not arrived, "on its way when the run ended".
    std::vector<Entry> AtEnd() const;

  private:
    Entry* Find(int id);

    engine::Engine& engine_;
    std::vector<Entry> entries_;
};

const char* ToString(ScenarioLines::Status status);

}  // namespace app
