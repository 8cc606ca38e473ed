/*
 * Runs one frustum check over a table of camera placements and points, each row becoming a test of
 * its own. The edge rows sit just inside and just outside the limits of the lens.
 */
#include <string>

#include "platform/media/Camera.h"
#include "support/EngineTest.h"

namespace {

struct ViewCase {
    const char* name;
    glm::vec3 cameraAt;
    float yaw;  // degrees
    glm::vec3 point;
    bool inView;
};

class CameraViewTest : public EngineTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(CameraViewTest, APointIsInViewOnlyInsideTheFrustum) {
    // A landscape screen, 16:9; a 60 degree lens reaches 5.77 m up and
    // 10.26 m sideways at 10 m ahead, and sees from 0.3 m to 1000 m.
    eng->device().resolutionWidth = 1920;
    eng->device().resolutionHeight = 1080;
    engine::GameObject* o = eng->CreateObject("Main Camera");
    o->SetTag("MainCamera");
    // The lens keeps the defaults of a new camera, so the edge rows fail if those defaults change.
    auto* camera = o->AddComponent<media::Camera>();
    const ViewCase& c = GetParam();
    o->transform().SetPosition(c.cameraAt);
    // Yaw 0 looks along +z and yaw 90 along +x, so the same point can be ahead in one row and off
    // to the side in another.
    o->transform().SetEulerAngles({0, c.yaw, 0});
    EXPECT_EQ(camera->IsPointInView(c.point), c.inView);
}

// The lambda turns the row's name into the test's name, so names must be unique and free of spaces
// and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Points, CameraViewTest,
    ::testing::Values(ViewCase{"Ahead", {0, 0, 0}, 0, {0, 0, 10}, true},
                      ViewCase{"Behind", {0, 0, 0}, 0, {0, 0, -10}, false},
                      ViewCase{"JustBelowTheTopEdge", {0, 0, 0}, 0, {0, 5.6f, 10}, true},
                      ViewCase{"AboveTheTopEdge", {0, 0, 0}, 0, {0, 5.9f, 10}, false},
                      ViewCase{"InsideTheWideSide", {0, 0, 0}, 0, {10, 0, 10}, true},
                      ViewCase{"OutsideTheWideSide", {0, 0, 0}, 0, {10.5f, 0, 10}, false},
                      ViewCase{"NearTheFarClip", {0, 0, 0}, 0, {0, 0, 999}, true},
                      ViewCase{"BeyondTheFarClip", {0, 0, 0}, 0, {0, 0, 1001}, false},
                      ViewCase{"CloserThanTheNearClip", {0, 0, 0}, 0, {0, 0, 0.2f}, false},
                      ViewCase{"TurnedToFaceIt", {0, 0, 0}, 90, {10, 0, 0}, true},
                      ViewCase{"TurnedAway", {0, 0, 0}, 90, {0, 0, 10}, false},
                      ViewCase{"FromElsewhere", {100, 0, 0}, 0, {100, 0, 10}, true},
                      ViewCase{"FromElsewhereOffToTheSide", {100, 0, 0}, 0, {0, 0, 10}, false}),
    [](const ::testing::TestParamInfo<ViewCase>& info) { return std::string(info.param.name); });

}  // namespace
