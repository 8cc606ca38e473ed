#include "app/lib/ReportSections.h"

#include <utility>

namespace app {
namespace {

// Built on first use: registrars run during static initialisation, in an
// order nobody controls.
std::vector<ReportSections::Entry>& Table() {
    static std::vector<ReportSections::Entry> table;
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
