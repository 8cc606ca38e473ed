#include "support/EngineTest.h"

using engine::Component;
using engine::GameObject;

namespace {

class Health : public Component {};
class PlayerHealth : public Health {};
class Armour : public Component {};
// A look-up by an interface no component type derives from Component through.
struct Damageable {
    virtual ~Damageable() = default;
};
class Crate : public Component, public Damageable {};

class ComponentLookupTest : public EngineTest {};

// The look-ups answer by a table of types learned on first use; every
// question must get the answer dynamic_cast gives, asked in any order.
TEST_F(ComponentLookupTest, ADerivedComponentIsFoundByItsBaseType) {
    GameObject* go = eng->CreateObject("player");
    Armour* armour = go->AddComponent<Armour>();
    PlayerHealth* health = go->AddComponent<PlayerHealth>();
    for (int round = 0; round < 2; ++round) {  // the second round from the table
        EXPECT_EQ(go->GetComponent<Health>(), health);
        EXPECT_EQ(go->GetComponent<PlayerHealth>(), health);
        EXPECT_EQ(go->GetComponent<Armour>(), armour);
        EXPECT_EQ(go->GetComponent<Component>(), armour);  // the first of all
        EXPECT_EQ(go->GetComponent<Crate>(), nullptr);
        EXPECT_EQ(go->GetComponent<Damageable>(), nullptr);
    }
}

TEST_F(ComponentLookupTest, TheFirstMatchInOrderWinsOverAnExactOneLater) {
    GameObject* go = eng->CreateObject("o");
    PlayerHealth* derived = go->AddComponent<PlayerHealth>();
    Health* exact = go->AddComponent<Health>();
    EXPECT_EQ(go->GetComponent<Health>(), derived);
    EXPECT_EQ(go->GetComponents<Health>(), (std::vector<Health*>{derived, exact}));
    EXPECT_EQ(go->GetComponents<PlayerHealth>(), (std::vector<PlayerHealth*>{derived}));
}

TEST_F(ComponentLookupTest, AnInterfaceIsFoundThroughTheComponentThatHasIt) {
    GameObject* go = eng->CreateObject("o");
    go->AddComponent<Armour>();
    Crate* crate = go->AddComponent<Crate>();
    EXPECT_EQ(go->GetComponent<Damageable>(), static_cast<Damageable*>(crate));
    GameObject* parent = eng->CreateObject("parent");
    go->transform().SetParent(parent);
    EXPECT_EQ(parent->GetComponentInChildren<Damageable>(), static_cast<Damageable*>(crate));
    EXPECT_EQ(go->GetComponentInParent<Health>(), nullptr);
}

TEST_F(ComponentLookupTest, ADestroyedComponentIsNoLongerFound) {
    GameObject* go = eng->CreateObject("o");
    Health* health = go->AddComponent<PlayerHealth>();
    eng->Objects().Destroy(health);
    EXPECT_EQ(go->GetComponent<Health>(), nullptr);
}

}  // namespace
