/*
 * Runs a scene change as one routine: fade in the cover, show the loading items, load the scene
 * while reporting progress, cover again, hide the items and clear. The routine belongs to this
 * component, so it depends on the object being kept across loads to continue once the old scene is
 * gone.
 */
#include "game/Loading.h"

#include <memory>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneInstance.h"
#include "platform/engine/Text.h"
#include "platform/engine/TimeScaleHolds.h"
#include "platform/tween/Factories.h"

Loading* Loading::Instance() {
    return engine::FindInstance(instance);
}

void Loading::OnCreate() {
    engine::ClaimInstance(instance, this);
    // A second screen brought by a later scene persists as well, so it is not
    // torn down halfway through a sequence it may be running.
    gameObject().engine().Objects().KeepAcrossLoads(&gameObject());
}

void Loading::FadeTo(float alpha, float duration) {
    if (ui::Image* image = FadeImage.get()) {
        tween::Fade(image, alpha, duration).SetUpdate(true);
    }
}

void Loading::SetItemsActive(bool active) {
    for (auto& item : ItemsToOff) {
        // References that no longer lead to an object are skipped.
        if (engine::GameObject* o = item.get()) o->SetActive(active);
    }
}

engine::Routine Loading::Laod(std::string SceneName) {
    FadeTo(1.f, 1.5f);
    if (LoadingPanel) LoadingPanel->SetActive(true);
    co_await engine::WaitRealSeconds{1.0};

    SetItemsActive(true);
    FadeTo(0.f, 1.5f);
    co_await engine::WaitRealSeconds{0.5};

    std::shared_ptr<engine::AsyncOperation> load =
        gameObject().engine().Scenes().LoadSceneAsync(SceneName, engine::LoadMode::Single);
    while (!load->isDone()) {
        // Progress is shown multiplied by ten, so 0.5 reads as 5 on both the text and the slider.
        float shown = load->progress() * 10.f;
        if (ProgressText) ProgressText->SetText(engine::ToText(shown));
        if (ProgressSlider) ProgressSlider->SetValue(shown);
        co_await engine::NextFrame{};
    }

    co_await engine::WaitRealSeconds{1.0};
    engine::TimeScaleHolds::Current().Prune();

    FadeTo(1.f, 1.5f);
    // Waits out the whole fade, so the items are switched off behind a full cover.
    co_await engine::WaitRealSeconds{1.5};

    FadeTo(0.f, 1.4f);
    SetItemsActive(false);
    // Slightly longer than the 1.4 s fade, so the panel goes off only after clearing ends.
    co_await engine::WaitRealSeconds{1.5};

    if (LoadingPanel) LoadingPanel->SetActive(false);
}

void Loading::LoadScene(std::string SceneName) {
    StartRoutine(Laod(std::move(SceneName)));
}
