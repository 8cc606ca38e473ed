#include "app/lib/ReportSections.h"

#include <utility>

namespace app {
namespace {

// Built on first use from the program's list.
std::vector<ReportSections::Entry>& Table() {
    static std::vector<ReportSections::Entry> table = [] {
        std::vector<ReportSections::Entry> listed;
        RegisterReportSections(listed);
        std::vector<ReportSections::Entry> made;
        for (ReportSections::Entry& e : listed) {
            if (e.section) made.push_back(std::move(e));
        }
        return made;
    }();
    return table;
}

}  // namespace

void ReportSections::Add(std::string name, ReportSection section) {
    if (!section) return;
    Table().push_back(Entry{std::move(name), std::move(section)});
}

const std::vector<ReportSections::Entry>& ReportSections::All() {
    return Table();
}

}  // namespace app
