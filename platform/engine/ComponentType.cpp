#include "platform/engine/ComponentType.h"

#include <atomic>
#include <vector>

namespace engine {

int ComponentType::Next() {
    static std::atomic<int> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

std::int8_t& ComponentType::Memo(int exact, int want) {
    // One table a thread, so engines stepped on separate threads (the fleet's
    // workers, parallel tests) never share a row being grown.
    thread_local std::vector<std::vector<std::int8_t>> rows;
    if (rows.size() <= static_cast<std::size_t>(exact))
        rows.resize(static_cast<std::size_t>(exact) + 1);
    std::vector<std::int8_t>& row = rows[static_cast<std::size_t>(exact)];
    if (row.size() <= static_cast<std::size_t>(want))
        row.resize(static_cast<std::size_t>(want) + 1, 0);
    return row[static_cast<std::size_t>(want)];
}

}  // namespace engine
