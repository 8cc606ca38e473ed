/*
 * Turns each shown text or toast into a record stamped with simulated time and frame, and passes
 * it to the listeners of recorded. Both kinds take a slot from Next, fill it, and only then raise
 * the event. Toasts also go into a list of their own with an end time, which answers what is on
 * screen now.
 */
#include "platform/ui/Screen.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/ui/Text.h"

namespace ui {
namespace {

// Android's toast lengths.
constexpr double kShortToastSeconds = 2.0;
constexpr double kLongToastSeconds = 3.5;

}  // namespace

void Screen::AppendPath(const engine::GameObject& object, std::string& out) {
    if (const engine::GameObject* parent = object.transform().parent()) {
        AppendPath(*parent, out);
        out += '/';
    }
    out += object.name();
}

ScreenRecord& Screen::Next(ScreenRecord::Kind kind) {
    // Assigned field by field, so a full log reuses its strings' buffers.
    ScreenRecord& r = records_.Next();
    r.kind = kind;
    r.time = engine_.Time().realTime();
    r.frame = engine_.Time().frameCount();
    // A reused slot still holds its old strings, and a toast sets neither object nor path.
    r.object.clear();
    r.path.clear();
    r.text.clear();
    return r;
}

void Screen::TextShown(const Text& text) {
    ScreenRecord& r = Next(ScreenRecord::Kind::Text);
    const engine::GameObject& object = text.gameObject();
    r.object = object.name();
    AppendPath(object, r.path);
    r.text = text.text();
    recorded.Invoke(r);
}

void Screen::ToastShown(std::string_view text, bool longToast) {
    const double now = engine_.Time().realTime();
    std::erase_if(toasts_, [now](const Toast& t) { return t.until <= now; });
    toasts_.push_back(
        Toast{std::string(text), now + (longToast ? kLongToastSeconds : kShortToastSeconds)});
    ScreenRecord& r = Next(ScreenRecord::Kind::Toast);
    r.text = text;
    recorded.Invoke(r);
}

std::vector<std::string> Screen::ToastsOnScreen() const {
    const double now = engine_.Time().realTime();
    std::vector<std::string> out;
    for (const Toast& t : toasts_) {
        // Expired toasts linger until the next one arrives, so they are skipped here: a short one
        // shown at 10.0 is gone at exactly 12.0.
        if (t.until > now) out.push_back(t.text);
    }
    return out;
}

}  // namespace ui
