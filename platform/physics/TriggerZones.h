#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

class btCollisionObject;

namespace physics {

// The trigger volumes no body carries (mission zones, sidewalk areas, pick-up
// spots), filed in a grid of square cells on the ground plane by their
// bounds, so the trigger pairs of a step are looked for only around the few
// bodies that are awake or were moved, instead of among every pair Bullet's
// broadphase keeps.
class TriggerZones {
  public:
    // Files co at its present pose and bounds; Update after it moved.
    void Insert(btCollisionObject* co);
    void Remove(btCollisionObject* co);
    void Update(btCollisionObject* co);
    bool Contains(const btCollisionObject* co) const;

    // Appends every filed volume whose bounds touch the box lo..hi, once.
    void Overlapping(glm::vec3 lo, glm::vec3 hi, std::vector<btCollisionObject*>& out) const;

    std::size_t size() const { return count_; }

  private:
    struct Item {
        btCollisionObject* co = nullptr;
        glm::vec3 lo{0.f}, hi{0.f};
        bool large = false;
        mutable std::uint64_t seen = 0;
    };
    using Key = std::int64_t;
    static Key KeyOf(int x, int z);
    static bool CellRange(glm::vec3 lo, glm::vec3 hi, int& x0, int& z0, int& x1, int& z1);
    void File(int slot);
    void Unfile(int slot);

    std::vector<Item> items_;
    std::vector<int> free_;
    std::unordered_map<Key, std::vector<int>> cells_;
    std::vector<int> large_;  // bounds too wide to file by cell
    std::size_t count_ = 0;
    mutable std::uint64_t stamp_ = 0;
};

}  // namespace physics
