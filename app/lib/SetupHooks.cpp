/*
 * Serves one filtered list of set-up hooks by reference, so callers share the same entries in the
 * same order.
 */
#include "app/lib/SetupHooks.h"

#include <utility>

namespace app {
namespace {

// Built on first use from the program's list.
const std::vector<SetupHooks::Entry>& Table() {
    static const std::vector<SetupHooks::Entry> table = [] {
        std::vector<SetupHooks::Entry> listed;
        RegisterSetupHooks(listed);
        std::vector<SetupHooks::Entry> made;
        for (SetupHooks::Entry& e : listed) {
            // An empty std::function is dropped here, as calling one throws
            // std::bad_function_call.
            if (e.hook) made.push_back(std::move(e));
        }
        return made;
    }();
    return table;
}

}  // namespace

const std::vector<SetupHooks::Entry>& SetupHooks::All() {
    return Table();
}

}  // namespace app
