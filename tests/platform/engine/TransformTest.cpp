#include <glm/gtc/matrix_transform.hpp>

#include "support/EngineTest.h"

using engine::GameObject;

namespace {

class TransformTest : public EngineTest {
  protected:
    // A chain root > mid > leaf, the leaf read once so its world pose is kept.
    void SetUp() override {
        root = eng->CreateObject("root");
        mid = eng->CreateObject("mid");
        leaf = eng->CreateObject("leaf");
        mid->transform().SetParent(root);
        leaf->transform().SetParent(mid);
        mid->transform().SetLocalPosition({0, 0, 2});
        leaf->transform().SetLocalPosition({1, 0, 0});
        (void)leaf->transform().position();
        (void)leaf->transform().localToWorld();
        // Their inverses kept too, as placing a child in world space keeps its parent's.
        (void)leaf->transform().InverseTransformPoint({0, 0, 0});
        (void)mid->transform().InverseTransformPoint({0, 0, 0});
        stamp = engine::Transform::Now();
    }
    // The world values derived afresh from the local ones, as a reference.
    static glm::mat4 Local(const engine::Transform& t) {
        return glm::translate(glm::mat4(1.f), t.localPosition()) *
               glm::mat4_cast(t.localRotation()) * glm::scale(glm::mat4(1.f), t.localScale());
    }
    // Up the leaf's chain as it stands now.
    glm::mat4 Derived() const {
        glm::mat4 m = Local(leaf->transform());
        for (GameObject* p = leaf->transform().parent(); p; p = p->transform().parent())
            m = Local(p->transform()) * m;
        return m;
    }
    glm::quat DerivedRotation() const {
        glm::quat q = leaf->transform().localRotation();
        for (GameObject* p = leaf->transform().parent(); p; p = p->transform().parent())
            q = p->transform().localRotation() * q;
        return q;
    }
    GameObject* root = nullptr;
    GameObject* mid = nullptr;
    GameObject* leaf = nullptr;
    std::uint64_t stamp = 0;
};

// Each way a change up the chain reaches a child that was read before it:
// its kept world values must follow, and the change must be seen by whoever
// holds a stamp from before it.
struct ChainChange {
    const char* name;
    void (*apply)(GameObject* root, GameObject* mid, GameObject* leaf);
};

class TransformChainTest : public TransformTest,
                           public ::testing::WithParamInterface<ChainChange> {};

TEST_P(TransformChainTest, AChildSeesAMoveUpItsChain) {
    GetParam().apply(root, mid, leaf);
    const engine::Transform& t = leaf->transform();
    EXPECT_TRUE(t.ChangedSince(stamp));
    const glm::mat4 derived = Derived();
    EXPECT_EQ(t.localToWorld(), derived);
    EXPECT_EQ(t.position(), glm::vec3(derived[3]));
    EXPECT_EQ(t.rotation(), DerivedRotation());
    const glm::vec3 p{3, 1, -2};
    EXPECT_EQ(t.InverseTransformPoint(p), glm::vec3(glm::inverse(derived) * glm::vec4(p, 1.f)));
    // Read again with nothing changed: the same values, and no change seen.
    const std::uint64_t after = engine::Transform::Now();
    EXPECT_EQ(t.localToWorld(), derived);
    EXPECT_FALSE(t.ChangedSince(after));
    // Placed in world space under the moved chain, it stands where it was put.
    leaf->transform().SetPosition(p);
    const glm::vec3 placed = leaf->transform().position();
    EXPECT_NEAR(placed.x, p.x, 1e-4f);
    EXPECT_NEAR(placed.y, p.y, 1e-4f);
    EXPECT_NEAR(placed.z, p.z, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, TransformChainTest,
    ::testing::Values(ChainChange{"RootMoved",
                                  [](GameObject* r, GameObject*, GameObject*) {
                                      r->transform().SetPosition({10, 0, 0});
                                  }},
                      ChainChange{"RootTurned",
                                  [](GameObject* r, GameObject*, GameObject*) {
                                      r->transform().SetEulerAngles({0, 90, 0});
                                  }},
                      ChainChange{"RootScaled",
                                  [](GameObject* r, GameObject*, GameObject*) {
                                      r->transform().SetLocalScale({2, 2, 2});
                                  }},
                      ChainChange{"MiddleTurnedAfterTheRootMoved",
                                  [](GameObject* r, GameObject* m, GameObject*) {
                                      r->transform().SetPosition({0, 5, 0});
                                      m->transform().SetLocalEulerAngles({0, 45, 0});
                                  }},
                      ChainChange{"MiddleHandedToANewParent",
                                  [](GameObject* r, GameObject* m, GameObject*) {
                                      GameObject* other = r->engine().CreateObject("other");
                                      other->transform().SetPosition({-3, 0, 7});
                                      m->transform().SetParent(other, false);
                                  }}),
    [](const ::testing::TestParamInfo<ChainChange>& info) { return info.param.name; });

// A sibling's move is not the leaf's: its stamp stays good.
TEST_F(TransformTest, AMoveBesideTheChainIsNotSeenByIt) {
    GameObject* sibling = eng->CreateObject("sibling");
    sibling->transform().SetParent(mid);
    const std::uint64_t before = engine::Transform::Now();
    sibling->transform().SetLocalPosition({0, 3, 0});
    EXPECT_FALSE(leaf->transform().ChangedSince(before));
    EXPECT_EQ(leaf->transform().position(), glm::vec3(1, 0, 2));
}

}  // namespace
