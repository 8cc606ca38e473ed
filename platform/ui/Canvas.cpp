#include "platform/ui/Canvas.h"

namespace ui {

// Out of line so the class has one home for its vtable.
Canvas::~Canvas() = default;

}  // namespace ui
