/*
 * Checks how a TweenAnimation component starts, restarts, resumes and kills the tween that its
 * factory makes. MakePulse builds a panel whose factory fades the group from its current alpha to
 * zero over one second. The factory counts its calls in made, which lets the tests tell a resumed
 * tween from a new one.
 */
#include "platform/tween/TweenAnimation.h"

#include "platform/tween/Factories.h"
#include "platform/tween/TweenRunner.h"
#include "platform/ui/CanvasGroup.h"
#include "support/EngineTest.h"

namespace {

using tween::TweenAnimation;

class TweenAnimationTest : public EngineTest {
  protected:
    // A pulsing panel as a scene would wire it: the animation makes a fade of
    // the group on its object.
    TweenAnimation* MakePulse(bool autoPlay) {
        // autoPlay and factory are both filled in between BeginBuild and EndBuild, so the
        // component has its settings before the build is closed.
        eng->Objects().BeginBuild();
        panel = eng->CreateObject("Panel");
        group = panel->AddComponent<ui::CanvasGroup>();
        auto* animation = panel->AddComponent<TweenAnimation>();
        animation->autoPlay = autoPlay;
        animation->factory = [this](TweenAnimation& a) {
            ++made;
            return tween::Fade(a.GetComponent<ui::CanvasGroup>(), 0.f, 1.f)
                .SetEase(tween::Ease::Linear);
        };
        eng->Objects().EndBuild();
        return animation;
    }

    engine::GameObject* panel = nullptr;
    ui::CanvasGroup* group = nullptr;
    int made = 0;
};

TEST_F(TweenAnimationTest, AutoPlayStartsOnStartAndOnlyThen) {
    TweenAnimation* still = MakePulse(false);
    StepFrames(5);
    EXPECT_FALSE(still->tween().IsActive());
    EXPECT_EQ(group->alpha(), 1.f);

    // This call points panel and group at the new panel, so the checks on the first group have to
    // come before it.
    TweenAnimation* playing = MakePulse(true);
    StepFrames(31);  // started in the first frame, moving from the next
    EXPECT_TRUE(playing->tween().IsActive());
    EXPECT_NEAR(group->alpha(), 0.5f, 1e-4);
}

TEST_F(TweenAnimationTest, RestartMakesAFreshTweenFromTheCurrentValue) {
    TweenAnimation* animation = MakePulse(true);
    StepFrames(31);
    // A copy of the handle is kept because the component moves on to a new tween; the copy shows
    // that the old one was stopped.
    tween::Tween first = animation->tween();
    group->SetAlpha(0.8f);
    animation->DORestart();
    EXPECT_FALSE(first.IsActive());
    // Thirty frames suffice here, against 31 after an automatic start: the new tween moves from
    // the very next frame and goes half way from 0.8 to 0.
    StepFrames(30);
    EXPECT_NEAR(group->alpha(), 0.4f, 1e-4);
    EXPECT_EQ(made, 2);
}

TEST_F(TweenAnimationTest, KillPlayAndDestroy) {
    TweenAnimation* animation = MakePulse(true);
    StepFrames(11);
    animation->DOKill();
    // Killing leaves the alpha where it was, neither put back to 1 nor taken to 0.
    float held = group->alpha();
    StepFrames(30);
    EXPECT_EQ(group->alpha(), held);

    animation->DOPlay();  // nothing running, so a new one
    EXPECT_EQ(made, 2);
    tween::Tween running = animation->tween();  // a copy shares the tween
    running.Pause();
    animation->DOPlay();  // resumes rather than remaking
    EXPECT_EQ(made, 2);
    EXPECT_TRUE(animation->tween().IsPlaying());

    eng->Objects().Destroy(panel);
    // Longer than the resumed fade had left. The tween must be gone from the runner although
    // nobody killed it through the component.
    StepFrames(60);
    EXPECT_EQ(eng->Service<tween::TweenRunner>().activeCount(), 0u);
}

TEST_F(TweenAnimationTest, RestartWithoutAFactoryIsLogged) {
    eng->CreateObject("Empty")->AddComponent<TweenAnimation>();
    StepFrames(1);
    EXPECT_TRUE(Logged("TweenAnimation on 'Empty' has no tween to play"));
}

}  // namespace
