/*
 * Pins down how a tween behaves from its making to its end: the exact frames, eases and loops,
 * pausing, killing and completing, and what happens once its target or engine is gone. Float, in
 * the fixture, tweens the shared value and counts the start, update and completion callbacks, and
 * the tests compare those counts after stepping a known number of frames. One second is sixty
 * frames. Tween is a handle: the running tween belongs to the engine and goes on when the handle
 * is dropped.
 */
#include "platform/tween/Tween.h"

#include <functional>

#include "platform/tween/Factories.h"
#include "platform/tween/TweenRunner.h"
#include "platform/ui/CanvasGroup.h"
#include "support/EngineTest.h"

namespace {

using tween::Ease;
using tween::LoopType;
using tween::Tween;

class TweenTest : public EngineTest {
  protected:
    // Serves as both start and target, since the getter reads it when a tween starts. Tests that
    // loop over cases set it back to 0 first; left at 10, the next tween would go from 10 to 10
    // and prove nothing.
    float value = 0.f;
    int starts = 0;
    int updates = 0;
    int completions = 0;

    Tween Float(float to, float duration) {
        return tween::To([this] { return value; }, [this](float v) { value = v; }, to, duration)
            .OnStart([this] { ++starts; })
            .OnUpdate([this] { ++updates; })
            .OnComplete([this] { ++completions; });
    }
    std::size_t Running() { return eng->Service<tween::TweenRunner>().activeCount(); }
};

TEST_F(TweenTest, StartsAndEndsOnTheExactFrameOnEitherClock) {
    struct Case {
        const char* name;
        bool unscaled;
        float timeScale;
        float delay;
        float duration;
        long long startFrame;  // counted from the frame that made the tween
        long long endFrame;
    };
    // Delay and duration both follow the chosen clock. At half speed a delay of 0.5 s of game time
    // takes 60 frames and a second of movement 120, so the tween ends on frame 180; in real time
    // the same settings give 30 and 90. Without a delay the start comes on the first frame after
    // the making.
    const Case cases[] = {
        {"game time", false, 1.f, 0.f, 1.f, 1, 60},
        {"real time", true, 1.f, 0.f, 1.f, 1, 60},
        {"game time, delayed", false, 1.f, 1.5f, 1.f, 90, 150},
        {"real time, delayed", true, 1.f, 1.5f, 1.f, 90, 150},
        {"game time at half speed", false, 0.5f, 0.5f, 1.f, 60, 180},
        {"real time at half speed", true, 0.5f, 0.5f, 1.f, 30, 90},
        {"five seconds", false, 1.f, 0.f, 5.f, 1, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng->Time().SetTimeScale(c.timeScale);
        value = 0.f;
        long long made = eng->Time().frameCount();
        long long startedAt = -1;
        long long endedAt = -1;
        float beforeEnd = -1.f;
        Tween t =
            tween::To([this] { return value; }, [this](float v) { value = v; }, 10.f, c.duration)
                .SetDelay(c.delay)
                .SetUpdate(c.unscaled)
                .OnStart([&] { startedAt = eng->Time().frameCount() - made; })
                .OnComplete([&] { endedAt = eng->Time().frameCount() - made; });
        // The extra five frames let a late tween finish and report its real frame, while one that
        // never ends cannot hang the test.
        while (t.IsActive() && eng->Time().frameCount() - made < c.endFrame + 5) {
            // Taken before each step, so after the loop it holds the value of the frame before the
            // last, which must still be short of 10.
            beforeEnd = value;
            StepFrames(1);
        }
        EXPECT_EQ(startedAt, c.startFrame);
        EXPECT_EQ(endedAt, c.endFrame);
        EXPECT_LT(beforeEnd, 10.f);
        EXPECT_EQ(value, 10.f);
    }
}

TEST_F(TweenTest, TweenMadeDuringAFrameFirstMovesOnTheNext) {
    // Makes the tween from inside a running frame, which calling the factory between steps would
    // not do.
    struct Maker : engine::Component {
        std::function<void()> onTenthFrame;
        void OnFrame() override {
            if (gameObject().engine().Time().frameCount() == 10) onTenthFrame();
        }
    };
    auto* maker = eng->CreateObject("Maker")->AddComponent<Maker>();
    Tween made;
    maker->onTenthFrame = [&] { made = Float(10.f, 1.f); };
    StepFrames(10);
    ASSERT_TRUE(made.IsActive());
    EXPECT_EQ(value, 0.f);
    EXPECT_EQ(starts, 0);
    // The tween was made on frame 10, moves first on frame 11 and makes its sixtieth move on frame
    // 70. These 59 steps reach frame 69, one short of completion.
    StepFrames(59);
    EXPECT_EQ(completions, 0);
    StepFrames(1);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(eng->Time().frameCount(), 70);
}

TEST_F(TweenTest, GameTimeTweenFreezesAtTimeScaleZeroWhileRealTimeRunsOn) {
    float realValue = 0.f;
    Tween game = Float(10.f, 1.f);
    Tween real = tween::To([&] { return realValue; }, [&](float v) { realValue = v; }, 10.f, 1.f)
                     .SetUpdate(true);
    StepFrames(30);
    float frozenAt = value;
    eng->Time().SetTimeScale(0.f);
    // The real-time tween needs only 30 of these frames to finish. The other must stay active at
    // its frozen value however many pass.
    StepFrames(120);
    EXPECT_EQ(value, frozenAt);
    EXPECT_TRUE(game.IsActive());
    EXPECT_FALSE(real.IsActive());
    EXPECT_EQ(realValue, 10.f);

    eng->Time().SetTimeScale(1.f);
    // Half of its second was used before the freeze, so exactly thirty frames remain once the
    // scale is back at 1.
    StepFrames(29);
    EXPECT_EQ(completions, 0);
    StepFrames(1);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, KillAndCompleteDecideWhetherCompletionFires) {
    struct Case {
        const char* name;
        float delay;
        void (*act)(Tween&);
        int starts, completions;
        bool atEnd;
    };
    // Completing during the delay still reports a start before the completion, whereas killing
    // there reports neither. Repeated calls on a finished tween must not raise the count of
    // completions.
    const Case cases[] = {
        {"kill", 0.f, [](Tween& t) { t.Kill(); }, 1, 0, false},
        {"kill completing", 0.f, [](Tween& t) { t.Kill(true); }, 1, 1, true},
        {"complete", 0.f, [](Tween& t) { t.Complete(); }, 1, 1, true},
        {"complete during delay", 5.f, [](Tween& t) { t.Complete(); }, 1, 1, true},
        {"kill during delay", 5.f, [](Tween& t) { t.Kill(); }, 0, 0, false},
        {"complete twice", 0.f,
         [](Tween& t) {
             t.Complete();
             t.Complete();
             t.Kill(true);
         },
         1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        value = 0.f;
        starts = completions = 0;
        Tween t = Float(10.f, 1.f).SetDelay(c.delay);
        StepFrames(30);
        float before = value;
        c.act(t);
        EXPECT_FALSE(t.IsActive());
        // Outlasts the longest case, whose 300 frames of delay and 60 of movement would end at
        // frame 360, so a tween that had survived would show itself.
        StepFrames(400);
        EXPECT_EQ(starts, c.starts);
        EXPECT_EQ(completions, c.completions);
        // A plain kill must leave the value exactly as it was before the call.
        EXPECT_EQ(value, c.atEnd ? 10.f : before);
        EXPECT_EQ(Running(), 0u);
    }
}

TEST_F(TweenTest, CallbacksMayKillTheirTweenOrChainTheNext) {
    Tween first = Float(10.f, 1.f);
    // The tween is killed from within its own update. With OutQuad the value is about 4.86 on
    // frame 17 and 5.1 on frame 18, so it stops there, which is why the checks below expect
    // between 5 and 6.
    first.OnUpdate([&] {
        if (value > 5.f) first.Kill();
    });
    float second = 0.f;
    Tween next;
    Tween chained =
        tween::To([&] { return second; }, [&](float v) { second = v; }, 1.f, 0.5f).OnComplete([&] {
            // Made on frame 30, inside the completion of the tween before it. It reads its start
            // value of 1 when it begins and reaches 3 thirty frames later.
            next = tween::To([&] { return second; }, [&](float v) { second = v; }, 3.f, 0.5f);
        });
    StepFrames(30);
    EXPECT_FALSE(first.IsActive());
    EXPECT_GT(value, 5.f);
    EXPECT_LT(value, 6.f);
    EXPECT_EQ(second, 1.f);
    ASSERT_TRUE(next.IsActive());
    StepFrames(30);
    EXPECT_EQ(second, 3.f);
    EXPECT_FALSE(chained.IsActive());
}

TEST_F(TweenTest, TargetDestroyedMidTweenStopsItSilently) {
    engine::GameObject* panel = eng->CreateObject("Panel");
    auto* group = panel->AddComponent<ui::CanvasGroup>();
    Tween fade = tween::Fade(group, 0.f, 1.f).OnComplete([&] { ++completions; });
    Tween move = tween::Move(panel, {5.f, 0.f, 0.f}, 1.f).OnComplete([&] { ++completions; });
    StepFrames(30);
    eng->Objects().Destroy(panel);
    StepFrames(1);
    EXPECT_FALSE(fade.IsActive());
    EXPECT_FALSE(move.IsActive());
    // Completing through a handle whose target is gone must do nothing, so not even an explicit
    // request raises the count.
    fade.Complete();
    move.Kill(true);
    StepFrames(60);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(Running(), 0u);
}

TEST_F(TweenTest, GetterSetterTweenStopsWithTheTargetItWasGiven) {
    engine::GameObject* meter = eng->CreateObject("Meter");
    auto* group = meter->AddComponent<ui::CanvasGroup>();
    // This form is given only two functions and cannot tell which object they use. SetTarget ties
    // it to the group, so that it stops when the group is destroyed.
    Tween t = tween::To([group] { return group->alpha(); },
                        [group](float a) { group->SetAlpha(a); }, 0.f, 1.f)
                  .SetTarget(group)
                  .OnComplete([&] { ++completions; });
    StepFrames(10);
    // Destroys the component alone; the object that held it stays.
    eng->Objects().Destroy(group);
    StepFrames(60);  // the lambdas' raw pointer is never touched again
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    Float(10.f, 1.f);
    StepFrames(30);
    // OutQuad at half time is 1 - 0.5 * 0.5 = 0.75 of the way.
    EXPECT_NEAR(value, 7.5f, 1e-4);
}

TEST_F(TweenTest, EasesMatchTheirCurves) {
    struct Case {
        Ease ease;
        float at, expected;
    };
    // OutBack lies above 1 at its middle because it overshoots. The two OutBounce points fall on
    // different arcs: 0.2 on the first, where the curve is 7.5625 * t * t, and 0.5 on the second.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},         {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},       {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},   {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::OutBounce, 0.2f, 0.3025f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_NEAR(Tween::Evaluate(c.ease, c.at), c.expected, 1e-5);
        EXPECT_NEAR(Tween::Evaluate(c.ease, 0.f), 0.f, 1e-6);
        EXPECT_NEAR(Tween::Evaluate(c.ease, 1.f), 1.f, 1e-6);
    }
}

TEST_F(TweenTest, LoopsRestartOrYoyoAndCompleteAfterTheLast) {
    struct Case {
        const char* name;
        LoopType type;
        float at75, end;
    };
    // Frame 75 is a quarter into the second loop. Restart counts up from 0 again and is at 2.5,
    // while Yoyo comes down from 10 and is at 7.5, so it also ends back at 0.
    const Case cases[] = {
        {"restart", LoopType::Restart, 2.5f, 10.f},
        {"yoyo", LoopType::Yoyo, 7.5f, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        value = 0.f;
        completions = 0;
        Float(10.f, 1.f).SetEase(Ease::Linear).SetLoops(2, c.type);
        StepFrames(45);
        EXPECT_NEAR(value, 7.5f, 1e-4);
        StepFrames(30);
        EXPECT_NEAR(value, c.at75, 1e-4);
        // Brings the count to 119 frames, one before the end of two loops of sixty. The end of the
        // first loop must not have counted as a completion.
        StepFrames(44);
        EXPECT_EQ(completions, 0);
        StepFrames(1);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(value, c.end);
    }
}

TEST_F(TweenTest, YoyoRunsBackwardsOnOddLoops) {
    Float(10.f, 1.f).SetEase(Ease::InQuad).SetLoops(2, LoopType::Yoyo);
    StepFrames(60 + 15);  // a quarter of the way back
    // The way back replays the same curve in reverse: at three quarters of its time InQuad gives
    // 0.5625, hence 5.625. Easing the return afresh from 10 would give 9.375.
    EXPECT_NEAR(value, 10.f * 0.75f * 0.75f, 1e-3);
}

TEST_F(TweenTest, EndlessLoopsNeverCompleteUntilTold) {
    Tween t = Float(10.f, 0.5f).SetLoops(-1);
    // Twenty loops of thirty frames each.
    StepFrames(600);
    EXPECT_TRUE(t.IsActive());
    EXPECT_EQ(completions, 0);
    t.Complete();
    EXPECT_EQ(value, 10.f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, PausedTweenHoldsItsPlace) {
    Tween t = Float(10.f, 1.f).SetEase(Ease::Linear);
    StepFrames(30);
    t.Pause();
    EXPECT_TRUE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());
    // Far more than the thirty frames still to run, so a pause that let time pass would finish the
    // tween here.
    StepFrames(100);
    EXPECT_NEAR(value, 5.f, 1e-4);
    t.Play();
    StepFrames(29);
    EXPECT_EQ(completions, 0);
    StepFrames(1);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, HandleOutlivingItsEngineIsInert) {
    float outside = 0.f;
    Tween t;
    {
        engine::Engine other;
        // The handle is declared outside the block and the engine inside it, so the handle is
        // still there when the engine is destroyed. The float also lives on, which lets a late
        // write show up below.
        t = tween::To([&] { return outside; }, [&](float v) { outside = v; }, 10.f, 1.f);
        other.StepFrames(30);
    }
    float before = outside;
    t.Complete();
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(outside, before);
}

TEST_F(TweenTest, EmptyHandleIgnoresEverything) {
    Tween t;
    // The setters can be chained on an empty handle too, each call having no effect.
    t.SetDelay(1.f).SetEase(Ease::Linear).OnComplete([&] { ++completions; }).Complete();
    t.Kill(true);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(completions, 0);
}

}  // namespace

namespace {

TEST_F(TweenTest, CompletingSilentlyLandsOnTheEndWithNoListenerCalled) {
    // Once started and again while still in its delay: either way the value
    // jumps to the end and not one listener hears of it.
    for (bool started : {true, false}) {
        value = 0.f;
        starts = updates = completions = 0;
        Tween t = Float(10.f, 1.f).SetDelay(started ? 0.f : 5.f);
        StepFrames(10);
        // In the first round the tween has already started and updated, so the counts are compared
        // with these snapshots and not with zero. Completions can be checked against zero in both
        // rounds.
        int updatesBefore = updates;
        int startsBefore = starts;
        t.CompleteSilently();
        EXPECT_FLOAT_EQ(value, 10.f);
        EXPECT_FALSE(t.IsActive());
        StepFrames(120);
        EXPECT_EQ(completions, 0);
        EXPECT_EQ(updates, updatesBefore);
        EXPECT_EQ(starts, startsBefore);
        EXPECT_FLOAT_EQ(value, 10.f);
    }
}

}  // namespace
