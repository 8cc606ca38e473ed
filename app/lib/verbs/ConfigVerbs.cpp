// The app's text resources (the ads configuration "AdsConfig", the SDK's
// "settings") come from the assets folder the program runs with, so a run
// reads the same files a test does and $CITYRUN_ASSETS can point at others.

#include <string>

#include "app/lib/Registrations.h"
#include "content/Assets.h"
#include "platform/engine/Engine.h"
#include "sdk/config/TextResources.h"

std::string app::PointTextResourcesAtAssets(engine::Engine& engine,
                                            const app::RunOptions& /*options*/) {
    engine.Service<TextResources>().SetDirectory(content::AssetsDir());
    return {};
}
