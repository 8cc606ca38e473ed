#include "platform/engine/ComponentType.h"

namespace engine {

int ComponentType::Next() {
    static std::atomic<int> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace engine
