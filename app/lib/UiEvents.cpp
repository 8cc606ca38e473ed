// What the player would see, in the events file beside the analytics: every
// text as it comes on screen or changes there, and every toast, one line
// each with the service "ui":
//   {"time":31.5,"frame":1890,"service":"ui","name":"text","params":[
//     {"name":"object","type":"string","value":"StuntRewardText"},
//     {"name":"path","type":"string","value":"Enviorment/HUDCanvas/HudGroup/StuntRewardText"},
//     {"name":"text","type":"string","value":"STUNT REWARD:   +$500"}]}
//   {"time":40.2,"frame":2412,"service":"ui","name":"toast","params":[
//     {"name":"text","type":"string","value":"..."}]}
// The records are kept by the event recorder whether or not a file is open,
// as the analytics are.

#include <string>

#include "app/lib/Registrations.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Screen.h"
#include "platform/vendors/EventRecorder.h"

namespace {}  // namespace

std::string app::WireUiEvents(engine::Engine& engine, const app::RunOptions&) {
    auto& events = engine.Service<vendors::EventRecorder>();
    engine.Service<ui::Screen>().recorded.Subscribe([&events](const ui::ScreenRecord& r) {
        if (r.kind == ui::ScreenRecord::Kind::Toast) {
            events.Record("ui", "toast", {{"text", r.text}});
            return;
        }
        events.Record("ui", "text", {{"object", r.object}, {"path", r.path}, {"text", r.text}});
    });
    return {};
}
