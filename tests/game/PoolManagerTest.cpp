/*
 * Drives PoolManager through its public calls and its queues, then the two small components that
 * work with it or beside it. Each test builds a manager from a list of entries, takes objects with
 * GetObjectFromPool, gives them back with ReturnObjectToPool, and checks queue sizes, parent,
 * on/off state and log lines. The static Awake counter shows whether a request was met from a
 * queue or by a new instance. The ReturnToPool tests add game time to that path: the object goes
 * back to PoolManager::Instance once its delay has run out.
 */
#include "game/PoolManager.h"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/DeleteThisObject.h"
#include "game/ReturnToPool.h"
#include "support/EngineTest.h"

using engine::GameObject;
using Key = PoolManager::PoolKey;

namespace {

// Keys are made by casting 0 to 9, so this must follow the number of PoolKey values; the last one,
// DestroyedBike, is 9 in the log line expected below.
constexpr int kKeyCount = 10;

// Counts the lives of pooled instances, so a test can tell "taken from the
// queue" from "made anew".
struct Awake : engine::Component {
    // Static, so it is shared by all tests in the process and has to be set back before a manager
    // is made.
    static inline int created = 0;
    void OnCreate() override { ++created; }
};

// The builder puts an Awake on each root, so one instance raises the count by one. Instances carry
// the template's name, which lets a test tell afterwards which template was used.
engine::Template Named(const std::string& name) {
    return engine::Template(name, [](GameObject& root) { root.AddComponent<Awake>(); });
}

}  // namespace

class PoolManagerTest : public EngineTest {
  protected:
    // Without this reset the count would still hold the instances of the tests that ran before.
    PoolManagerTest() { Awake::created = 0; }

    // Every key in order, each with one template named after it.
    std::vector<PoolEntry> AllKeys(int size) {
        // Position k holds key k here. Tests that cut the list short or relabel an entry start
        // from that match and break it on purpose.
        std::vector<PoolEntry> entries;
        for (int k = 0; k < kKeyCount; ++k) {
            auto key = static_cast<Key>(k);
            entries.push_back(PoolEntry{key, {Named(ToString(key))}, size});
        }
        return entries;
    }

    // The component is added before it has its entries, so the work is wrapped in BeginBuild and
    // EndBuild: creation code runs at EndBuild and sees the full list. When this returns the
    // queues are already filled and no frame needs to be stepped.
    PoolManager* MakeManager(std::vector<PoolEntry> entries, const std::string& name = "Pools") {
        eng->Objects().BeginBuild();
        GameObject* root = eng->CreateObject(name);
        auto* pools = root->AddComponent<PoolManager>();
        pools->poolEntries = std::move(entries);
        eng->Objects().EndBuild();
        return pools;
    }

    // Looks up with find, since operator[] would add an empty queue for a missing key and so
    // change the map that other checks count. A key without a pool reads as 0, the same as an
    // empty queue.
    static std::size_t Queued(PoolManager* pools, Key key) {
        auto it = pools->pools.find(key);
        return it == pools->pools.end() ? 0 : it->second.size();
    }
};

TEST_F(PoolManagerTest, CreationFillsEveryQueueWithSwitchedOffChildren) {
    PoolManager* pools = MakeManager(AllKeys(3));
    EXPECT_EQ(PoolManager::Instance.get(), pools);
    ASSERT_EQ(pools->pools.size(), static_cast<std::size_t>(kKeyCount));
    // Ten keys with three instances each make 30, so nothing is made beyond what the queues hold.
    EXPECT_EQ(Awake::created, 3 * kKeyCount);
    for (auto& [key, queue] : pools->pools) {
        ASSERT_EQ(queue.size(), 3u) << ToString(key);
        for (auto& obj : queue) {
            ASSERT_TRUE(obj);
            EXPECT_FALSE(obj->activeSelf());
            EXPECT_EQ(obj->transform().parent(), &pools->gameObject());
            EXPECT_EQ(obj->name(), ToString(key));
        }
    }
}

TEST_F(PoolManagerTest, RequestsAreServedOldestReturnedFirstWithoutMakingAnything) {
    PoolManager* pools = MakeManager(AllKeys(3));
    // Three takes empty a queue of three. The order a, b, c is the order in which the objects were
    // queued.
    GameObject* a = pools->GetObjectFromPool(Key::NPC);
    GameObject* b = pools->GetObjectFromPool(Key::NPC);
    GameObject* c = pools->GetObjectFromPool(Key::NPC);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(Queued(pools, Key::NPC), 0u);
    // Handed out as they were queued: off and still under the pool root.
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(a->transform().parent(), &pools->gameObject());
    // Taken after the queue has run dry; the count must not move again while the same three
    // objects go round.
    const int made = Awake::created;

    // They go back as c, a, b, which is neither the order of handing out nor its reverse, so
    // getting c, a, b again proves first in, first out. Each is switched on and detached first, so
    // the return has something to undo.
    for (GameObject* o : {c, a, b}) {
        o->SetActive(true);
        o->transform().SetParent(nullptr);
        pools->ReturnObjectToPool(Key::NPC, o);
        EXPECT_FALSE(o->activeSelf());
        EXPECT_EQ(o->transform().parent(), &pools->gameObject());
    }
    EXPECT_EQ(pools->GetObjectFromPool(Key::NPC), c);
    EXPECT_EQ(pools->GetObjectFromPool(Key::NPC), a);
    EXPECT_EQ(pools->GetObjectFromPool(Key::NPC), b);
    EXPECT_EQ(Awake::created, made);
}

TEST_F(PoolManagerTest, AnEmptyInitialPoolMakesAnInstanceForEveryRequestUntilOneComesBack) {
    PoolManager* pools = MakeManager(AllKeys(0));
    EXPECT_EQ(Queued(pools, Key::CashPickUp), 0u);
    EXPECT_EQ(Awake::created, 0);

    // With the queue empty a request is still met, by making an instance on the spot.
    GameObject* first = pools->GetObjectFromPool(Key::CashPickUp);
    GameObject* second = pools->GetObjectFromPool(Key::CashPickUp);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(Awake::created, 2);
    EXPECT_EQ(first->transform().parent(), &pools->gameObject());
    // An instance made on request goes straight to the caller and does not pass through the queue.
    EXPECT_EQ(Queued(pools, Key::CashPickUp), 0u);

    pools->ReturnObjectToPool(Key::CashPickUp, second);
    EXPECT_EQ(Queued(pools, Key::CashPickUp), 1u);
    // Had the returned object been ignored, a third instance would appear and the count would be
    // 3.
    EXPECT_EQ(pools->GetObjectFromPool(Key::CashPickUp), second);
    EXPECT_EQ(Awake::created, 2);
}

TEST_F(PoolManagerTest, AnObjectGivenBackUnderAnotherKeyJoinsThatQueue) {
    PoolManager* pools = MakeManager(AllKeys(1));
    GameObject* pedestrian = pools->GetObjectFromPool(Key::NPC);
    // The manager goes by the key it is given and not by where the object came from. NPC drops
    // from 1 to 0 and CashPickUp grows from 1 to 2.
    pools->ReturnObjectToPool(Key::CashPickUp, pedestrian);
    EXPECT_EQ(Queued(pools, Key::NPC), 0u);
    EXPECT_EQ(Queued(pools, Key::CashPickUp), 2u);
    // This takes the queue's own first instance; the pedestrian joined behind it and is next.
    pools->GetObjectFromPool(Key::CashPickUp);
    EXPECT_EQ(pools->GetObjectFromPool(Key::CashPickUp), pedestrian);
}

TEST_F(PoolManagerTest, AKeyWithNoEntryAtItsPositionIsLoggedAndGivesNone) {
    auto entries = AllKeys(2);
    entries.resize(3);  // NPC, BikeDriver, CarDriver only
    PoolManager* pools = MakeManager(entries);
    EXPECT_EQ(pools->pools.size(), 3u);

    EXPECT_EQ(pools->GetObjectFromPool(Key::DestroyedBike), nullptr);
    EXPECT_TRUE(
        Logged("PoolManager: no pool entry at position 9 for key DestroyedBike (9); nothing made"));
    // A negative position is refused like one past the end, and a value outside the enum is
    // printed as Unknown.
    EXPECT_EQ(pools->GetObjectFromPool(static_cast<Key>(-1)), nullptr);
    EXPECT_TRUE(
        Logged("PoolManager: no pool entry at position -1 for key Unknown (-1); nothing "
               "made"));
    // Keys with entries are unaffected.
    EXPECT_NE(pools->GetObjectFromPool(Key::CarDriver), nullptr);
}

TEST_F(PoolManagerTest, AnEntryWithoutTemplatesIsLoggedAndGivesNone) {
    auto entries = AllKeys(2);
    // There are two ways to have no template: an empty list, and a list whose one element is a
    // default-made Template. Both must give an empty queue at creation and a null result on
    // request.
    entries[static_cast<int>(Key::RifleUnit)].templates.clear();
    entries[static_cast<int>(Key::PistolUnit)].templates = {engine::Template()};
    PoolManager* pools = MakeManager(entries);
    EXPECT_TRUE(
        Logged("PoolManager: pool entry for key RifleUnit (6) has no template; nothing "
               "made"));
    EXPECT_EQ(Queued(pools, Key::RifleUnit), 0u);
    EXPECT_EQ(pools->GetObjectFromPool(Key::RifleUnit), nullptr);
    EXPECT_EQ(Queued(pools, Key::PistolUnit), 0u);
    EXPECT_EQ(pools->GetObjectFromPool(Key::PistolUnit), nullptr);
    // The entries with nothing to make do not stop the later ones from being filled.
    EXPECT_EQ(Queued(pools, Key::ShotGunUnit), 2u);
}

TEST_F(PoolManagerTest, EntriesAreFoundByPositionNotByTheirOwnKey) {
    auto entries = AllKeys(1);
    // Position 0 claims to be CarDriver: the CarDriver pool is still built
    // from position 2, and NPC gets no pool at creation.
    entries[0].poolKey = Key::CarDriver;
    entries[0].templates = {Named("Mislabelled")};
    PoolManager* pools = MakeManager(entries);
    // Had the manager used the entry that carries the label, this object would be named
    // Mislabelled.
    EXPECT_EQ(pools->GetObjectFromPool(Key::CarDriver)->name(), "CarDriver");
    // Two entries now name CarDriver, at positions 0 and 2. The pool is built once, and the second
    // demand for it is logged instead of filling it twice.
    EXPECT_TRUE(Logged("PoolManager: pool for key CarDriver (2) already exists"));
    // Asked for later, NPC is made from the entry at position 0.
    EXPECT_EQ(pools->GetObjectFromPool(Key::NPC)->name(), "Mislabelled");
}

TEST_F(PoolManagerTest, EachInstanceTakesOneOfTheEntrysTemplates) {
    auto entries = AllKeys(0);
    entries[0].templates = {Named("Walker"), Named("Jogger"), Named("Shopper")};
    // With even picks among three templates, the chance that 30 instances miss one of them is
    // about 3 × (2/3)^30, or 1 in 60,000.
    entries[0].initialPoolSize = 30;
    PoolManager* pools = MakeManager(entries);
    std::set<std::string> seen;
    for (auto& obj : pools->pools[Key::NPC]) seen.insert(obj->name());
    EXPECT_EQ(seen, (std::set<std::string>{"Walker", "Jogger", "Shopper"}));
}

TEST_F(PoolManagerTest, AnObjectDestroyedWhileQueuedIsNeverHandedOut) {
    PoolManager* pools = MakeManager(AllKeys(2));
    // The front of the queue is what the next request would hand out, so the dead object lies
    // right in its way.
    GameObject* doomed = pools->pools[Key::MeleeUnit].front().get();
    eng->Objects().Destroy(doomed);
    // Destroy takes full effect with the next frame; after it the queue still holds an entry, but
    // its object is gone.
    StepFrames(1);
    GameObject* got = pools->GetObjectFromPool(Key::MeleeUnit);
    ASSERT_NE(got, nullptr);
    EXPECT_FALSE(got->destroyed());
    EXPECT_TRUE(Logged("PoolManager: dropped a destroyed object from pool MeleeUnit (3)"));
    // Two were queued: one was dropped and one handed out, so nothing is left.
    EXPECT_EQ(Queued(pools, Key::MeleeUnit), 0u);
}

TEST_F(PoolManagerTest, ReturningNothingIsLoggedAndIgnored) {
    PoolManager* pools = MakeManager(AllKeys(0));
    pools->ReturnObjectToPool(Key::NPC, nullptr);
    EXPECT_TRUE(Logged("PoolManager: nothing to return to pool NPC (0)"));
    EXPECT_EQ(Queued(pools, Key::NPC), 0u);
}

TEST_F(PoolManagerTest, EveryNewManagerTakesOverTheInstanceAndItGoesWithItsScene) {
    PoolManager* first = MakeManager(AllKeys(0), "First");
    PoolManager* second = MakeManager(AllKeys(0), "Second");
    EXPECT_NE(first, second);
    // The newest manager wins without the older one being destroyed. When the newest goes,
    // Instance becomes empty and does not fall back to the first.
    EXPECT_EQ(PoolManager::Instance.get(), second);
    eng->Objects().Destroy(&second->gameObject());
    StepFrames(1);
    EXPECT_FALSE(PoolManager::Instance);
}

class ReturnToPoolTest : public PoolManagerTest {
  protected:
    // The key and the delay are set after the component is added, so they have to be in place
    // before ReturnObjectToPool is called on the result.
    ReturnToPool* MakeReturner(GameObject* obj, Key key, float seconds) {
        auto* back = obj->AddComponent<ReturnToPool>();
        back->poolKey = key;
        back->ReturnToPoolTime = seconds;
        return back;
    }
};

TEST_F(ReturnToPoolTest, GivesItsObjectBackAfterTheDelayInGameTime) {
    PoolManager* pools = MakeManager(AllKeys(0));
    // The pool starts empty, so the rider is made on request. Such an object is left switched on,
    // unlike one taken from a filled queue, and the activeSelf check before the delay ends relies
    // on it.
    GameObject* rider = pools->GetObjectFromPool(Key::CarDriver);
    rider->transform().SetParent(nullptr);
    ReturnToPool* back = rider->AddComponent<ReturnToPool>();
    EXPECT_FLOAT_EQ(back->ReturnToPoolTime, 10.f);
    back->poolKey = Key::CarDriver;
    back->ReturnObjectToPool();

    // 9.9 seconds stay short of the default delay of 10, and another 0.2 bring the total to 10.1,
    // just past it.
    StepSeconds(9.9);
    EXPECT_TRUE(rider->activeSelf());
    EXPECT_EQ(Queued(pools, Key::CarDriver), 0u);
    StepSeconds(0.2);
    EXPECT_FALSE(rider->activeSelf());
    EXPECT_EQ(rider->transform().parent(), &pools->gameObject());
    EXPECT_EQ(Queued(pools, Key::CarDriver), 1u);
}

TEST_F(ReturnToPoolTest, WaitsWhileTheGameIsFrozen) {
    PoolManager* pools = MakeManager(AllKeys(0));
    GameObject* unit = pools->GetObjectFromPool(Key::RifleUnit);
    MakeReturner(unit, Key::RifleUnit, 1.f)->ReturnObjectToPool();
    // At scale 0 game time stands still, so five real seconds take nothing off the one-second
    // delay.
    eng->Time().SetTimeScale(0.f);
    StepSeconds(5);
    EXPECT_EQ(Queued(pools, Key::RifleUnit), 0u);
    eng->Time().SetTimeScale(1.f);
    StepSeconds(1.1);
    EXPECT_EQ(Queued(pools, Key::RifleUnit), 1u);
}

TEST_F(ReturnToPoolTest, TwoDelayedReturnsQueueTheObjectOnce) {
    PoolManager* pools = MakeManager(AllKeys(0));
    GameObject* rider = pools->GetObjectFromPool(Key::BikeDriver);
    ReturnToPool* back = MakeReturner(rider, Key::BikeDriver, 1.f);
    back->ReturnObjectToPool();
    // Both waits end together. Queued twice, the same rider could be handed to two callers at
    // once, so the queue must hold it a single time.
    back->ReturnObjectToPool();
    StepSeconds(1.1);
    EXPECT_EQ(Queued(pools, Key::BikeDriver), 1u);
}

TEST_F(ReturnToPoolTest, WithoutAPoolManagerTheObjectStaysOut) {
    GameObject* loose = eng->CreateObject("Loose");
    MakeReturner(loose, Key::NPC, 0.5f)->ReturnObjectToPool();
    StepSeconds(1);
    EXPECT_TRUE(loose->activeSelf());
    EXPECT_TRUE(Logged("ReturnToPool: no pool manager; Loose not returned"));
}

TEST_F(PoolManagerTest, DeleteThisObjectRemovesItsObjectWhenItIsCreated) {
    engine::Template marker("Marker",
                            [](GameObject& root) { root.AddComponent<DeleteThisObject>(); });
    // A Ref notices when its object is gone, where a raw pointer would dangle after the next
    // frame.
    engine::Ref<GameObject> made(eng->Objects().Instantiate(marker));
    ASSERT_TRUE(made);
    // The object is marked destroyed as soon as Instantiate returns, yet it can still be reached
    // until the frame has run.
    EXPECT_TRUE(made->destroyed());
    StepFrames(1);
    EXPECT_FALSE(made);
    EXPECT_EQ(eng->Objects().Find("Marker"), nullptr);
}
