/*
 * Drives one canvas group between covered (alpha 1) and clear (alpha 0), once on creation and then
 * on request through FadeRoutine.
 */
#include "game/Fader.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SceneInstance.h"
#include "platform/tween/Factories.h"

Fader* Fader::Instance() {
    return engine::FindInstance(instance);
}

void Fader::OnCreate() {
    engine::ClaimInstance(instance, this);
    ui::CanvasGroup* group = FadeImage.get();
    // Without a group no tween starts, so AfterFade does not fire either.
    if (!group) return;
    group->SetAlpha(1.f);
    // The tween ends about 2.5 s later (1.5 delay plus 1), when this fader may be gone, so the
    // callback tests a Ref.
    engine::Ref<Fader> self(this);
    tween::Fade(group, 0.f, 1.f).SetDelay(1.5f).OnComplete([self] {
        if (Fader* fader = self.get()) fader->AfterFade.Invoke();
    });
}

void Fader::Fade(float Delay) {
    Fade(Delay, 1.f);
}

void Fader::Fade(float Delay, float startTime) {
    StartRoutine(FadeRoutine(Delay, startTime));
}

engine::Routine Fader::FadeRoutine(float Delay, float startTime) {
    if (ui::CanvasGroup* group = FadeImage.get()) {
        tween::Fade(group, 1.f, startTime).SetUpdate(true);
    }
    // The wait runs alongside the cover: with Delay 3 and startTime 1 the screen is covered at 1
    // s, starts clearing at 3 and is clear at 4.
    co_await engine::WaitRealSeconds{Delay};
    if (ui::CanvasGroup* group = FadeImage.get()) {
        tween::Fade(group, 0.f, 1.f).SetUpdate(true);
    }
}
