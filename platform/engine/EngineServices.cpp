#include "platform/engine/Engine.h"

#include <algorithm>

// What platform services hook into a frame: posted calls and stage hooks.

namespace engine {

void Engine::PostAfter(double realSeconds, std::function<void()> call) {
    posted_.push_back(Posted{++postSeq_, frameCount_, realTime() + realSeconds, std::move(call)});
}

void Engine::DeliverPosted() {
    std::size_t n = posted_.size();
    std::vector<std::uint64_t> ran;
    for (std::size_t i = 0; i < n; ++i) {
        if (posted_[i].postedFrame >= frameCount_ || realTime() + kTimeEpsilon < posted_[i].due)
            continue;
        auto call = std::move(posted_[i].call);
        posted_[i].call = nullptr;
        ran.push_back(posted_[i].seq);
        if (call) CallGuarded(nullptr, "a posted call", call);
    }
    if (!ran.empty()) {
        std::erase_if(posted_, [&](const Posted& p) {
            return std::find(ran.begin(), ran.end(), p.seq) != ran.end();
        });
    }
}

std::uint64_t Engine::AddStageHook(Stage stage, std::function<void()> hook) {
    hooks_.push_back(std::make_unique<Hook>(Hook{++hookSeq_, stage, std::move(hook)}));
    return hookSeq_;
}

void Engine::RemoveStageHook(std::uint64_t token) {
    // Only marked here: a hook may remove itself while it runs.
    for (auto& h : hooks_) {
        if (h->token == token) h->removed = true;
    }
    hooksDirty_ = true;
}

void Engine::RunStageHooks(Stage stage) {
    // By index, since hooks added while this runs join from the next stage
    // on; each hook is its own allocation, so it stays put while it runs
    // even if the list grows, and is called where it lies, never copied.
    const std::size_t n = hooks_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Hook& h = *hooks_[i];
        if (h.stage != stage || h.removed || !h.call) continue;
        CallGuarded(nullptr, "a stage hook", h.call);
    }
    if (hooksDirty_ && stage == Stage::EndOfFrame) {
        std::erase_if(hooks_, [](const std::unique_ptr<Hook>& h) { return h->removed; });
        hooksDirty_ = false;
    }
}

}  // namespace engine
