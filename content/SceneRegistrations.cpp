#include "content/SceneRegistrations.h"

namespace content {
namespace {

// Built on first use: registrars in other files run during static
// initialisation, in an order nobody controls.
std::vector<SceneRegistration>& Table() {
    static std::vector<SceneRegistration> table;
    return table;
}

}  // namespace

void SceneRegistrations::Add(SceneRegistration registration) {
    Table().push_back(std::move(registration));
}

const std::vector<SceneRegistration>& SceneRegistrations::All() {
    return Table();
}

}  // namespace content
