/*
 * Checks how CameraBrain picks one virtual camera and drives the real camera from it, and how
 * Camera finds the main camera and projects points. The brain makes its choice during a step, so
 * tests change priorities, flags or targets first, step a frame, and then read the camera.
 * Projection is checked against points worked out by hand, with x and y running from 0 to 1 across
 * the screen and z holding the depth.
 */
#include "platform/media/CameraBrain.h"

#include <glm/gtc/epsilon.hpp>

#include "platform/media/Camera.h"
#include "platform/media/VirtualCamera.h"
#include "support/EngineTest.h"

namespace {

using media::Camera;
using media::CameraBrain;
using media::VirtualCamera;

class CameraBrainTest : public EngineTest {
  protected:
    CameraBrainTest() {
        engine::GameObject* main = eng->CreateObject("Main Camera");
        main->SetTag("MainCamera");
        camera = main->AddComponent<Camera>();
        brain = main->AddComponent<CameraBrain>();
    }

    // The clip planes are derived from the field of view, so one number identifies the whole lens:
    // 35 gives a near plane of 0.35 and a far plane of 350.
    VirtualCamera* MakeVirtual(const char* name, int priority, float fov) {
        auto* v = eng->CreateObject(name)->AddComponent<VirtualCamera>();
        v->priority = priority;
        v->fieldOfView = fov;
        v->nearClipPlane = fov / 100.f;
        v->farClipPlane = fov * 10.f;
        return v;
    }

    void ExpectLens(float fov) {
        EXPECT_EQ(camera->fieldOfView(), fov);
        EXPECT_EQ(camera->nearClipPlane(), fov / 100.f);
        EXPECT_EQ(camera->farClipPlane(), fov * 10.f);
    }

    Camera* camera;
    CameraBrain* brain;
};

TEST_F(CameraBrainTest, CopiesTheLensOfTheHighestPriorityLiveCamera) {
    MakeVirtual("Chase", 10, 50.f);
    VirtualCamera* aim = MakeVirtual("Aim", 20, 35.f);
    // This camera and the next both outrank Aim, with 90 and 80 against 20, so Aim wins only if a
    // disabled component and an inactive object are both passed over.
    VirtualCamera* disabled = MakeVirtual("Cutscene", 90, 20.f);
    disabled->SetEnabled(false);
    VirtualCamera* hidden = MakeVirtual("Map", 80, 70.f);
    hidden->gameObject().SetActive(false);

    StepFrames(1);
    EXPECT_EQ(brain->activeVirtualCamera(), aim);
    ExpectLens(35.f);

    hidden->gameObject().SetActive(true);
    StepFrames(1);
    ExpectLens(70.f);

    // The priority is a plain field, so the brain has to compare it afresh in each step to notice
    // that 100 now beats 80.
    aim->priority = 100;
    StepFrames(1);
    ExpectLens(35.f);
}

TEST_F(CameraBrainTest, PriorityTieGoesToTheCameraEnabledLast) {
    VirtualCamera* first = MakeVirtual("First", 10, 40.f);
    MakeVirtual("Second", 10, 45.f);
    StepFrames(1);
    ExpectLens(45.f);
    // Switching it off and on makes it the one enabled last, although it was created first.
    first->SetEnabled(false);
    first->SetEnabled(true);
    StepFrames(1);
    ExpectLens(40.f);
}

TEST_F(CameraBrainTest, FollowsAndAimsSoTheTargetSitsMidScreen) {
    engine::GameObject* car = eng->CreateObject("Car");
    car->transform().SetEulerAngles({0.f, 90.f, 0.f});  // facing +x
    VirtualCamera* chase = MakeVirtual("Chase", 10, 60.f);
    chase->follow = car;
    chase->lookAt = car;
    // The offset is in the car's own space. Turned 90 degrees about y, (0, 3, -8) becomes (-8, 3,
    // 0), and added to the car's place at (20, 0, 5) it gives (12, 3, 5).
    chase->followOffset = {0.f, 3.f, -8.f};
    chase->aimOffset = {0.f, 1.f, 0.f};

    car->transform().SetPosition({20.f, 0.f, 5.f});
    StepFrames(1);

    // Behind a car facing +x is towards -x.
    glm::vec3 expected(12.f, 3.f, 5.f);
    EXPECT_TRUE(glm::all(glm::epsilonEqual(camera->transform().position(), expected, 1e-4f)));
    glm::vec3 onScreen =
        camera->WorldToViewportPoint(car->transform().position() + chase->aimOffset);
    EXPECT_NEAR(onScreen.x, 0.5f, 1e-4);
    EXPECT_NEAR(onScreen.y, 0.5f, 1e-4);
    // The camera at (12, 3, 5) looks at (20, 1, 5), the car plus the aim offset: 8 along and 2
    // down, so the depth is the square root of 68, about 8.25.
    EXPECT_NEAR(onScreen.z, glm::length(glm::vec3(8.f, 2.f, 0.f)), 1e-3);

    eng->Objects().Destroy(car);
    StepFrames(2);  // targets read as none; the camera stays where it was
    EXPECT_TRUE(glm::all(glm::epsilonEqual(camera->transform().position(), expected, 1e-4f)));
}

TEST_F(CameraBrainTest, MissingCameraIsReportedOnce) {
    eng->CreateObject("Bare")->AddComponent<CameraBrain>();
    MakeVirtual("Chase", 10, 50.f);
    // Three frames with the camera still missing must leave one message, not three.
    StepFrames(3);
    EXPECT_EQ(LoggedCount("CameraBrain on 'Bare' has no Camera to drive"), 1);
}

// A fixture of its own, because the one above creates a tagged main camera that Camera::main()
// would find first.
class CameraTest : public EngineTest {};

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    eng->CreateObject("Minimap")->AddComponent<Camera>();
    engine::GameObject* off = eng->CreateObject("Old Main");
    off->SetTag("MainCamera");
    off->AddComponent<Camera>()->SetEnabled(false);
    // One camera is enabled but untagged, the other tagged but disabled, so neither qualifies.
    EXPECT_EQ(Camera::main(), nullptr);

    engine::GameObject* on = eng->CreateObject("Main Camera");
    on->SetTag("MainCamera");
    auto* expected = on->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), expected);
}

TEST_F(CameraTest, WorldToViewportProjectsThroughTheLens) {
    eng->device().resolutionWidth = 2000;
    eng->device().resolutionHeight = 1000;
    engine::GameObject* object = eng->CreateObject("Cam");
    object->transform().SetPosition({0.f, 0.f, -10.f});
    auto* camera = object->AddComponent<Camera>();
    camera->SetFieldOfView(90.f);  // half height = depth, half width = 2 * depth

    struct Case {
        glm::vec3 world, viewport;
    };
    // The camera stands at z = -10, so a point at z = 0 has depth 10, half height 10 and half
    // width 20. There x = 20, y = 10 is the top right corner, and x = -10 gives 0.5 - 10 / 40 =
    // 0.25. At depth 20, y = -5 gives 0.5 - 5 / 40 = 0.375. The last point lies behind the camera
    // and keeps a negative depth.
    const Case cases[] = {
        {{0.f, 0.f, 0.f}, {0.5f, 0.5f, 10.f}},    {{20.f, 10.f, 0.f}, {1.f, 1.f, 10.f}},
        {{-10.f, 0.f, 0.f}, {0.25f, 0.5f, 10.f}}, {{0.f, -5.f, 10.f}, {0.5f, 0.375f, 20.f}},
        {{0.f, 0.f, -15.f}, {0.5f, 0.5f, -5.f}},
    };
    for (const Case& c : cases) {
        glm::vec3 got = camera->WorldToViewportPoint(c.world);
        SCOPED_TRACE(::testing::Message() << c.world.x << "," << c.world.y << "," << c.world.z);
        EXPECT_NEAR(got.x, c.viewport.x, 1e-5);
        EXPECT_NEAR(got.y, c.viewport.y, 1e-5);
        EXPECT_NEAR(got.z, c.viewport.z, 1e-5);
    }

    // Turned to face +x, a point ahead on x is centred and one to its left
    // (towards +z) is on the left half.
    object->transform().SetPosition({0.f, 0.f, 0.f});
    object->transform().SetEulerAngles({0.f, 90.f, 0.f});
    glm::vec3 ahead = camera->WorldToViewportPoint({10.f, 0.f, 0.f});
    glm::vec3 left = camera->WorldToViewportPoint({10.f, 0.f, 10.f});
    EXPECT_NEAR(ahead.x, 0.5f, 1e-5);
    // 10 to the left at depth 10, where the half width is 20, is again 0.25.
    EXPECT_NEAR(left.x, 0.25f, 1e-5);
}

}  // namespace
