#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {
class Engine;
}

namespace app {

// Objects of the JSON report that belong to one subsystem (the ads, the
// city, the missions): each is built from the engine at the end of a run,
// while its scenes are still loaded, and stored under its name.
using ReportSection = std::function<nlohmann::json(engine::Engine&)>;

// The program's sections, made from RegisterReportSections' list on first
// use and never changed after; a section for one run only comes in its
// RunEnvironment::reportSections.
class ReportSections {
  public:
    struct Entry {
        std::string name;
        ReportSection section;
    };
    // Those RegisterReportSections lists, in that order.
    static const std::vector<Entry>& All();
};

// The program's report sections, appended to `sections` in the order they
// are built at the end of a run.
void RegisterReportSections(std::vector<ReportSections::Entry>& sections);

}  // namespace app
