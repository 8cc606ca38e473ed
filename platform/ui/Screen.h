#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Event.h"
#include "platform/engine/RecordLog.h"

namespace ui {

class Text;

// One thing a player would have seen appear: a text coming on screen or
// changing there, or a toast.
struct ScreenRecord {
    enum class Kind { Text, Toast };
    Kind kind = Kind::Text;
    double time = 0;  // simulated real time
    long long frame = 0;
    std::string object;  // the text's object; empty for a toast
    std::string
        path;  // "Enviorment/HUDCanvas/HudGroup/CoinsText": the object's names from its root
    std::string text;
};

// What the screen shows, told as it changes, so that a tester can follow
// every text a player would read without reading code. Nothing is drawn: a
// text is on screen while it is enabled on an active object, and it is told
// when it comes on screen with something to say and whenever it changes
// there; a text set again to what it already says is no news. The last
// records are kept, in slots that are reused once the log is full.
class Screen : public engine::EngineService {
  public:
    explicit Screen(engine::Engine& engine) : engine_(engine) {}

    // ---- told by the texts and the phone's toasts
    void TextShown(const Text& text);
    // A short toast is on screen for 2 s, a long one for 3.5 s.
    void ToastShown(std::string_view text, bool longToast);

    // ---- read
    // Raised for every record as it is made.
    engine::Event<const ScreenRecord&> recorded;
    const engine::RecordLog<ScreenRecord>& records() const { return records_; }
    // The texts of the toasts on screen now, oldest first.
    std::vector<std::string> ToastsOnScreen() const;
    // Adds the object's names from its root, "Enviorment/HUDCanvas/HudGroup/CoinsText".
    static void AppendPath(const engine::GameObject& object, std::string& out);

  private:
    ScreenRecord& Next(ScreenRecord::Kind kind);

    struct Toast {
        std::string text;
        double until;
    };

    engine::Engine& engine_;
    engine::RecordLog<ScreenRecord> records_;
    std::vector<Toast> toasts_;
};

}  // namespace ui
