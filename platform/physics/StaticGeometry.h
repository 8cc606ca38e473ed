#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

class btCollisionObject;

namespace physics {

// The solid volumes that no body carries (the ground, the buildings, the
// ramps), filed in a grid of square cells on the ground plane, so a short ray
// is tested only against the few volumes whose bounds it crosses. The trigger
// volumes no body carries (zones, sidewalk areas) are filed in a grid of their
// own, for the bodies that enter them and the queries that look for them. Boxes are
// tested exactly by the slab method; every other shape by Bullet's own test
// of one ray against one object. Bullet's broadphase ray test walks its whole
// tree and casts a general convex shape at each box it meets, which is most
// of a city step when four wheel rays a vehicle take that path.
class StaticGeometry {
  public:
    struct Hit {
        const btCollisionObject* object = nullptr;
        float fraction = 1.f;  // along from..to
        glm::vec3 normal{0.f, 1.f, 0.f};
    };

    // Which of a collision object's spare user indices holds its slot here:
    // a volume is filed in one grid at a time, but each grid needs its own.
    enum class SlotIndex { Second, Third };
    explicit StaticGeometry(SlotIndex slotIndex = SlotIndex::Third) : slotIndex_(slotIndex) {}

    // Files co at its present pose and bounds; Update after it moved.
    void Insert(btCollisionObject* co);
    void Remove(btCollisionObject* co);
    void Update(btCollisionObject* co);
    bool Contains(const btCollisionObject* co) const;

    // The nearest volume the segment from..to enters; a ray that starts
    // inside a volume does not hit it, as with Bullet's test.
    bool Cast(glm::vec3 from, glm::vec3 to, Hit& hit) const;
    // Every volume the segment enters, appended to out in no order.
    int CastAll(glm::vec3 from, glm::vec3 to, std::vector<Hit>& out) const;

    // Every volume whose bounds meet the box lo..hi, appended to out in no
    // order.
    void Overlapping(glm::vec3 lo, glm::vec3 hi, std::vector<btCollisionObject*>& out) const;

    // The bounds a filed volume was filed with.
    void BoundsOf(const btCollisionObject* co, glm::vec3& lo, glm::vec3& hi) const;
    // A number that changes whenever a volume is filed, moved or taken out.
    std::uint64_t epoch() const { return epoch_; }

    std::size_t size() const { return count_; }

  private:
    struct Item {
        btCollisionObject* co = nullptr;
        glm::vec3 lo{0.f}, hi{0.f};  // world bounds
        bool box = false;
        glm::mat3 axes{1.f};  // a box's rotation, columns are its axes
        glm::vec3 center{0.f};
        glm::vec3 half{0.f};
        bool large = false;
        mutable std::uint64_t seen = 0;
    };
    using Key = std::int64_t;
    int SlotOf(const btCollisionObject* co) const;
    void SetSlot(btCollisionObject* co, int slot) const;
    static Key KeyOf(int x, int z);
    bool CellRange(const Item& it, int& x0, int& z0, int& x1, int& z1) const;
    void File(int slot);
    void Unfile(int slot);
    bool Test(const Item& it, glm::vec3 from, glm::vec3 to, Hit& hit) const;
    // Calls visit(item) once for each volume whose cells the segment crosses.
    template <class Visit>
    void Candidates(glm::vec3 from, glm::vec3 to, Visit&& visit) const;

    std::vector<Item> items_;
    std::vector<int> free_;
    std::unordered_map<Key, std::vector<int>> cells_;
    std::vector<int> large_;  // bounds too wide to file by cell (the ground)
    std::size_t count_ = 0;
    SlotIndex slotIndex_;
    std::uint64_t epoch_ = 1;
    mutable std::uint64_t stamp_ = 0;
};

}  // namespace physics
