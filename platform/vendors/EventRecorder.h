#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/vendors/Records.h"

namespace vendors {

// One typed parameter of an analytics event, as the service received it.
struct RecordedParam {
    using Value = std::variant<std::string, std::int64_t, double, bool>;
    std::string name;
    Value value;
};

// Every analytics event any stand-in receives, in the order received. When a
// file is open each event is also written at once as one JSON object a line:
//   {"time":12.5,"frame":750,"service":"firebase","name":"AdPaid",
//    "params":[{"name":"LevelNo","type":"int","value":3}, ...]}
// so a killed run keeps what it had sent. Parameter types: "string", "int",
// "double", "bool"; "time" is the simulated real time in seconds.
class EventRecorder : public engine::EngineService {
  public:
    struct Entry {
        double time;
        long long frame;
        std::string service;
        std::string name;
        std::vector<RecordedParam> params;
    };

    explicit EventRecorder(engine::Engine& engine) : engine_(engine) {}

    // Truncates the file. False with a reason when it cannot be written.
    bool Open(const std::string& path, std::string* error);
    // Writes the lines to a stream the caller owns and keeps open for as
    // long as events can come (instead of a file of its own); null stops.
    void WriteTo(std::ostream* out) { sink_ = out; }
    void Close();
    bool isOpen() const { return out_.is_open() || sink_; }

    void Record(std::string_view service, std::string_view name,
                std::vector<RecordedParam> params = {});

    const RecordLog<Entry>& entries() const { return entries_; }
    static std::string ToJsonLine(const Entry& entry);

  private:
    engine::Engine& engine_;
    std::ofstream out_;
    std::ostream* sink_ = nullptr;
    RecordLog<Entry> entries_;
};

}  // namespace vendors
