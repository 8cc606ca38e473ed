/*
 * Keeps one table of report sections for the whole program, so the reference handed out stays
 * valid between calls.
 */
#include "app/lib/ReportSections.h"

#include <utility>

namespace app {
namespace {

// Built on first use from the program's list.
const std::vector<ReportSections::Entry>& Table() {
    static const std::vector<ReportSections::Entry> table = [] {
        std::vector<ReportSections::Entry> listed;
        RegisterReportSections(listed);
        std::vector<ReportSections::Entry> made;
        for (ReportSections::Entry& e : listed) {
            // Entries with an empty function are dropped, since calling one would throw
            // std::bad_function_call.
            if (e.section) made.push_back(std::move(e));
        }
        return made;
    }();
    return table;
}

}  // namespace

const std::vector<ReportSections::Entry>& ReportSections::All() {
    return Table();
}

}  // namespace app
