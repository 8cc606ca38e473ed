/*
 * Runs the tween factories on real engine objects and reads the targets back at chosen frames,
 * where sixty frames make one second. A table puts most factories through the same check of the
 * 59th and 60th frame. The other tests look closer at one behaviour each: when the start value is
 * read, which way a rotation turns, the shape of a jump, how text and numbers are shown, the time
 * scale's clock, and null targets.
 */
#include "platform/tween/Factories.h"

#include <cctype>
#include <functional>
#include <string>

#include <glm/gtc/epsilon.hpp>

#include "platform/tween/TweenRunner.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectSize.h"
#include "platform/ui/Text.h"
#include "support/EngineTest.h"

namespace {

using tween::Ease;
using tween::Tween;

// Each of the three components must differ by less than eps; one component out of range fails the
// whole comparison.
bool Near(glm::vec3 a, glm::vec3 b, float eps = 1e-4f) {
    return glm::all(glm::epsilonEqual(a, b, eps));
}

class FactoriesTest : public EngineTest {
  protected:
    engine::GameObject* Make(const char* name, engine::GameObject* parent = nullptr) {
        return eng->CreateObject(name, parent);
    }
};

TEST_F(FactoriesTest, EachReachesItsEndValueOnTheSixtiethFrame) {
    engine::GameObject* hud = Make("Hud");
    // The parent is moved so that world and local space differ. Moving the coin to world x = 0
    // leaves its local x at -100, so a tween that wrote local positions would end at world x = 100
    // and fail.
    hud->transform().SetPosition({100.f, 0.f, 0.f});
    auto* group = hud->AddComponent<ui::CanvasGroup>();
    auto* image = Make("Bar", hud)->AddComponent<ui::Image>();
    image->SetColor({0.2f, 0.4f, 0.6f, 1.f});
    auto* rect = image->gameObject().AddComponent<ui::RectSize>();
    auto* label = Make("Label", hud)->AddComponent<ui::Text>();
    engine::GameObject* coin = Make("Coin", hud);

    // The tween is made by a function so that it comes into being only when its case is reached.
    // The cases share targets: the coin is moved, then turned, then made to jump, each from where
    // the last one left it.
    struct Case {
        const char* name;
        std::function<Tween()> make;
        std::function<bool()> atEnd;
    };
    // The image fade expects red, green and blue to keep the values set above, with only alpha
    // reaching zero. Colour, alpha, size and text are compared exactly, while positions and angles
    // get a tolerance.
    const Case cases[] = {
        {"fade group", [&] { return tween::Fade(group, 0.25f, 1.f); },
         [&] { return group->alpha() == 0.25f; }},
        {"fade image", [&] { return tween::Fade(image, 0.f, 1.f); },
         [&] { return image->color() == glm::vec4(0.2f, 0.4f, 0.6f, 0.f); }},
        {"move, world space under a moved parent",
         [&] {
             return tween::Move(coin->transform(), {0.f, 2.f, 3.f}, 1.f);
         },
         [&] {
             return Near(coin->transform().position(), {0.f, 2.f, 3.f});
         }},
        {"rotate",
         [&] {
             return tween::Rotate(coin, {0.f, 270.f, 0.f}, 1.f);
         },
         [&] {
             return Near(coin->transform().eulerAngles(), {0.f, 270.f, 0.f}, 1e-2f);
         }},
        {"local jump",
         [&] {
             // The move before it left the coin at local {-100, 2, 3}, so the jump has to cover
             // all three axes and still land on its target.
             return tween::LocalJump(coin, {4.f, 0.f, 0.f}, 2.f, 3, 1.f);
         },
         [&] {
             return Near(coin->transform().localPosition(), {4.f, 0.f, 0.f});
         }},
        {"size",
         [&] {
             return tween::Size(rect, {300.f, 40.f}, 1.f);
         },
         [&] { return rect->sizeDelta() == glm::vec2(300.f, 40.f); }},
        {"text", [&] { return tween::TextTo(label, "MISSION COMPLETE", 1.f, true); },
         [&] { return label->text() == "MISSION COMPLETE"; }},
        {"number",
         [&] { return tween::Number(label, 0, 1500, 1.f, nullptr).SetEase(Ease::Linear); },
         [&] { return label->text() == "1500"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tween t = c.make();
        // Frame 59 is the last one before the full second. Checking there as well as on frame 60
        // catches a tween that ends early as well as one that ends late. For the number, the
        // linear ease matters: it shows 1475 here, while OutQuad would be at about 1499.6 and
        // already round to 1500.
        StepFrames(59);
        EXPECT_TRUE(t.IsActive());
        EXPECT_FALSE(c.atEnd());
        StepFrames(1);
        EXPECT_FALSE(t.IsActive());
        EXPECT_TRUE(c.atEnd());
    }
}

TEST_F(FactoriesTest, StartValueIsReadWhenTheDelayEnds) {
    engine::GameObject* car = Make("Car");
    Tween t = tween::Move(car, {10.f, 0.f, 0.f}, 1.f).SetDelay(1.f).SetEase(Ease::Linear);
    StepFrames(30);
    car->transform().SetPosition({6.f, 0.f, 0.f});  // moved by someone else during the delay
    // Ninety frames have now passed: sixty of delay and thirty of movement. Half way from 6 to 10
    // is 8; a start value read when the tween was made would give 5 instead.
    StepFrames(60);
    EXPECT_TRUE(Near(car->transform().position(), {8.f, 0.f, 0.f}));
}

TEST_F(FactoriesTest, RotateTurnsTheShortWay) {
    engine::GameObject* car = Make("Car");
    car->transform().SetEulerAngles({0.f, 350.f, 0.f});
    tween::Rotate(car, {0.f, 10.f, 0.f}, 1.f).SetEase(Ease::Linear);
    StepFrames(30);
    // From 350 to 10 the short way is 20 degrees, so half the time ends at the wrap. The angle may
    // read as just above 0 or just below 360, and taking the smaller of y and 360 - y accepts
    // both.
    glm::vec3 mid = car->transform().eulerAngles();
    // Through 0, not back round through 180.
    EXPECT_NEAR(std::min(mid.y, 360.f - mid.y), 0.f, 1e-2);
    StepFrames(15);
    // Three quarters of 20 degrees is 15, and 350 + 15 wraps round to 5.
    EXPECT_NEAR(car->transform().eulerAngles().y, 5.f, 1e-2);
}

TEST_F(FactoriesTest, LocalJumpHopsAndLandsBetweenHops) {
    engine::GameObject* parent = Make("Platform");
    parent->transform().SetPosition({0.f, 50.f, 0.f});
    engine::GameObject* player = Make("Player", parent);
    // Two hops in one second take thirty frames each, so the height of 2 is reached at frames 15
    // and 45. The parent stands at y = 50, and the probes are local, so the hops must be measured
    // from the parent.
    tween::LocalJump(player, {4.f, 0.f, 0.f}, 2.f, 2, 1.f).SetEase(Ease::Linear);
    struct Probe {
        int frame;
        glm::vec3 local;
    };
    const Probe probes[] = {
        {15, {1.f, 2.f, 0.f}},  // top of the first hop
        {30, {2.f, 0.f, 0.f}},  // down between hops
        {45, {3.f, 2.f, 0.f}},
        {60, {4.f, 0.f, 0.f}},
    };
    for (const Probe& p : probes) {
        // Probe frames are absolute, so only the difference from the engine's current frame is
        // stepped. This relies on the tween being made before the first frame and on the probes
        // being in ascending order.
        StepFrames(p.frame - static_cast<int>(eng->Time().frameCount()));
        SCOPED_TRACE(p.frame);
        EXPECT_TRUE(Near(player->transform().localPosition(), p.local, 1e-3f));
    }
}

TEST_F(FactoriesTest, TextTypesInWithDigitsStandingInForWhatIsToCome) {
    auto* label = Make("Label")->AddComponent<ui::Text>();
    label->SetText("old");
    const std::string target = "Reward x250";
    tween::TextTo(label, target, 1.f, true).SetEase(Ease::Linear);
    for (int frame : {6, 30, 54}) {
        StepFrames(frame - static_cast<int>(eng->Time().frameCount()));
        SCOPED_TRACE(frame);
        // Integer division rounds down, so a character counts only once it is fully due. Of eleven
        // characters, frame 6 shows 1, frame 30 shows 5 and frame 54 shows 9.
        std::size_t revealed = target.size() * static_cast<std::size_t>(frame) / 60;
        const std::string& shown = label->text();
        // A scrambled text has its full length from the start. The assertion also guards the loop
        // below, which takes the lengths to be equal.
        ASSERT_EQ(shown.size(), target.size());
        EXPECT_EQ(shown.substr(0, revealed), target.substr(0, revealed));
        for (std::size_t i = revealed; i < shown.size(); ++i) {
            // std::isdigit is undefined for negative values, which a plain char can hold, hence
            // the cast.
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(shown[i]))) << shown;
        }
    }
}

TEST_F(FactoriesTest, TextWithoutScrambleGrowsAndKeepsMultibyteCharactersWhole) {
    auto* label = Make("Label")->AddComponent<ui::Text>();
    const std::string target = "Caf\xC3\xA9!";  // five characters, six bytes
    tween::TextTo(label, target, 1.f, false).SetEase(Ease::Linear);
    StepFrames(48);  // four fifths
    // Four of the five characters take up five bytes, because the accented letter needs two.
    // Counting bytes instead would show four of six and cut that letter in half.
    EXPECT_EQ(label->text(), "Caf\xC3\xA9");
    StepFrames(12);
    EXPECT_EQ(label->text(), target);
}

TEST_F(FactoriesTest, NumberCountsThroughTheFormat) {
    auto* label = Make("Coins")->AddComponent<ui::Text>();
    auto format = [](long long v) { return "$" + std::to_string(v); };
    tween::Number(label, 200, 1200, 1.f, format).SetEase(Ease::Linear);
    StepFrames(1);
    // One sixtieth of the way from 200 to 1200 is about 216.67, so the value is rounded to the
    // nearest whole number before it is formatted; cutting it off would give 216.
    EXPECT_EQ(label->text(), "$217");
    StepFrames(29);
    EXPECT_EQ(label->text(), "$700");
    StepFrames(30);
    EXPECT_EQ(label->text(), "$1200");

    // It is 2^53 + 1, and the neighbouring doubles are one below and one above it. The last frame
    // can show it correctly only if the end value is used as an integer and not computed through a
    // double.
    const long long big = 9'007'199'254'740'993LL;  // not representable as a double
    tween::Number(label, 0, big, 0.5f, nullptr);
    StepFrames(30);
    EXPECT_EQ(label->text(), std::to_string(big));
}

TEST_F(FactoriesTest, TimeScaleTweenRunsOnRealTimeDownToZero) {
    tween::Tween t = tween::TimeScale(0.f, 1.f).SetEase(Ease::Linear);
    // The tween lowers the scale that game time runs by. It arrives on the sixtieth frame only
    // because it counts real time; on game time it would slow itself down as it neared zero.
    StepFrames(30);
    EXPECT_NEAR(eng->Time().timeScale(), 0.5f, 1e-4);
    StepFrames(30);
    EXPECT_EQ(eng->Time().timeScale(), 0.f);
    EXPECT_FALSE(t.IsActive());

    // An overshooting ease never asks for a negative scale.
    eng->Time().SetTimeScale(1.f);
    // OutBack goes past its end before settling. At half time it is at about 1.088, which from 1
    // to 0 would mean a scale of about -0.088.
    tween::TimeScale(0.f, 1.f).SetEase(Ease::OutBack);
    // Cleared so that the check below sees only what these sixty frames write.
    log.Clear();
    StepFrames(60);
    EXPECT_EQ(eng->Time().timeScale(), 0.f);
    EXPECT_TRUE(log.Texts().empty());
}

TEST_F(FactoriesTest, MissingTargetIsLoggedAndGivesAnEmptyHandle) {
    // Fade takes a group or an image, so the null has to be cast to choose between the two
    // overloads.
    Tween t = tween::Fade(static_cast<ui::CanvasGroup*>(nullptr), 0.f, 1.f);
    EXPECT_FALSE(t.IsActive());
    EXPECT_TRUE(Logged("Fade tween has no target"));
    EXPECT_FALSE(tween::Move(static_cast<engine::GameObject*>(nullptr), {}, 1.f).IsActive());
    EXPECT_TRUE(Logged("Move tween has no target"));
    EXPECT_EQ(eng->Service<tween::TweenRunner>().activeCount(), 0u);
}

}  // namespace
