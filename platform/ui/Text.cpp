#include "platform/ui/Text.h"

#include "platform/engine/Engine.h"
#include "platform/ui/Screen.h"

namespace ui {

void Text::SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    // A change behind a hidden panel is seen when the panel opens.
    if (isActiveAndEnabled()) gameObject().engine().Service<Screen>().TextShown(*this);
}

void Text::OnEnable() {
    if (!text_.empty()) gameObject().engine().Service<Screen>().TextShown(*this);
}

}  // namespace ui
