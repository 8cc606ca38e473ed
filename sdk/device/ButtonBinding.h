#pragma once

#include <functional>
#include <utility>

#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"

// One listener on one button, bound while a dialog is shown and removed when
// it is hidden, so a dialog shown again never answers a tap twice.
class ButtonBinding {
  public:
    void Bind(const engine::Ref<ui::Button>& button, std::function<void()> call) {
        Unbind();
        if (!button) return;
        button_ = button;
        token_ = button->clicked.Subscribe(std::move(call));
    }
    void Unbind() {
        if (ui::Button* b = button_.get()) b->clicked.Unsubscribe(token_);
        button_ = nullptr;
    }

  private:
    engine::Ref<ui::Button> button_;
    engine::Event<>::Token token_ = 0;
};
