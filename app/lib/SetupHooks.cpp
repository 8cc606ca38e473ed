#include "app/lib/SetupHooks.h"

#include <utility>

namespace app {
namespace {

// Built on first use: registrars run during static initialisation, in an
// order nobody controls.
std::vector<SetupHooks::Entry>& Table() {
    static std::vector<SetupHooks::Entry> table;
    return table;
}

}  // namespace

void SetupHooks::Add(std::string name, SetupHook hook) {
    if (!hook) return;
    Table().push_back(Entry{std::move(name), std::move(hook)});
}

const std::vector<SetupHooks::Entry>& SetupHooks::All() {
    return Table();
}

}  // namespace app
