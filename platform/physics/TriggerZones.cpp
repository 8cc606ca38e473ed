/*
 * Keeps collision objects in a uniform grid over x and z so that a box query looks only at nearby
 * ones. Insert gives an object a slot and writes that slot into the object, which is how Remove
 * and Update find it again. Filing records the bounds in the slot, and unfiling reads them back to
 * find the same cells. Objects are held by raw pointer, so each must be removed before it is
 * destroyed.
 */
#include "platform/physics/TriggerZones.h"

#include <algorithm>
#include <cmath>

#include <btBulletCollisionCommon.h>

#include "platform/physics/BulletMath.h"

namespace physics {

namespace {

// A street's width: a car or a walker overlaps one to four cells.
constexpr float kCell = 16.f;
// Wider than this many cells either way, a volume is looked at by every
// query rather than filed in many cells.
constexpr int kLargeSpan = 8;

// Bounds that only meet at a face count as touching.
bool Touch(const glm::vec3& alo, const glm::vec3& ahi, const glm::vec3& blo, const glm::vec3& bhi) {
    return alo.x <= bhi.x && blo.x <= ahi.x && alo.y <= bhi.y && blo.y <= ahi.y && alo.z <= bhi.z &&
           blo.z <= ahi.z;
}

}  // namespace

// The slot lives in the object's second user index; the static geometry uses
// the third, and a volume is in at most one of them.
TriggerZones::Key TriggerZones::KeyOf(int x, int z) {
    return (static_cast<Key>(x) << 32) ^ static_cast<Key>(static_cast<std::uint32_t>(z));
}

bool TriggerZones::Contains(const btCollisionObject* co) const {
    return co && co->getUserIndex2() >= 0;
}

bool TriggerZones::CellRange(glm::vec3 lo, glm::vec3 hi, int& x0, int& z0, int& x1, int& z1) {
    const float room = 1e6f * kCell;
    // Written as a negated "less than" so that NaN fails too. The limit also keeps the cell
    // numbers well inside an int.
    if (!(std::abs(lo.x) < room && std::abs(lo.z) < room && std::abs(hi.x) < room &&
          std::abs(hi.z) < room))
        return false;
    // Floor, not a plain cast, keeps cells even across zero: x = -1 falls in cell -1, while a cast
    // would put it in cell 0.
    x0 = static_cast<int>(std::floor(lo.x / kCell));
    z0 = static_cast<int>(std::floor(lo.z / kCell));
    x1 = static_cast<int>(std::floor(hi.x / kCell));
    z1 = static_cast<int>(std::floor(hi.z / kCell));
    return true;
}

void TriggerZones::Insert(btCollisionObject* co) {
    if (!co || Contains(co)) return;
    int slot;
    if (free_.empty()) {
        slot = static_cast<int>(items_.size());
        items_.emplace_back();
    } else {
        slot = free_.back();
        free_.pop_back();
    }
    // A reused slot must not keep the stamp or bounds of its last object.
    items_[slot] = Item{};
    items_[slot].co = co;
    co->setUserIndex2(slot);
    ++count_;
    File(slot);
}

void TriggerZones::Remove(btCollisionObject* co) {
    if (!Contains(co)) return;
    const int slot = co->getUserIndex2();
    Unfile(slot);
    items_[slot].co = nullptr;
    co->setUserIndex2(-1);
    free_.push_back(slot);
    --count_;
}

void TriggerZones::Update(btCollisionObject* co) {
    if (!Contains(co)) return;
    const int slot = co->getUserIndex2();
    // Unfile comes first, as File overwrites the bounds that tell where the slot is filed.
    Unfile(slot);
    File(slot);
}

void TriggerZones::File(int slot) {
    Item& it = items_[slot];
    btVector3 lo, hi;
    it.co->getCollisionShape()->getAabb(it.co->getWorldTransform(), lo, hi);
    it.lo = Glm(lo);
    it.hi = Glm(hi);
    int x0 = 0, z0 = 0, x1 = -1, z1 = -1;
    // Bounds from x = 0 to 128 span cells 0 to 8 and are still filed by cell; reaching 144 makes
    // the difference 9 and the volume large.
    it.large =
        !CellRange(it.lo, it.hi, x0, z0, x1, z1) || x1 - x0 > kLargeSpan || z1 - z0 > kLargeSpan;
    if (it.large) {
        large_.push_back(slot);
        return;
    }
    for (int x = x0; x <= x1; ++x) {
        for (int z = z0; z <= z1; ++z) cells_[KeyOf(x, z)].push_back(slot);
    }
}

void TriggerZones::Unfile(int slot) {
    const Item& it = items_[slot];
    auto drop = [slot](std::vector<int>& list) {
        auto at = std::find(list.begin(), list.end(), slot);
        if (at == list.end()) return;
        *at = list.back();
        list.pop_back();
    };
    if (it.large) {
        drop(large_);
        return;
    }
    int x0 = 0, z0 = 0, x1 = -1, z1 = -1;
    CellRange(it.lo, it.hi, x0, z0, x1, z1);
    for (int x = x0; x <= x1; ++x) {
        for (int z = z0; z <= z1; ++z) {
            auto cell = cells_.find(KeyOf(x, z));
            if (cell != cells_.end()) drop(cell->second);
        }
    }
}

void TriggerZones::Overlapping(glm::vec3 lo, glm::vec3 hi,
                               std::vector<btCollisionObject*>& out) const {
    if (count_ == 0) return;
    // A volume filed in several cells is met several times; the stamp lets only the first count.
    // Queries write it, so they must not run at once.
    const std::uint64_t stamp = ++stamp_;
    auto once = [&](int slot) {
        const Item& it = items_[slot];
        if (it.seen == stamp) return;
        it.seen = stamp;
        if (Touch(lo, hi, it.lo, it.hi)) out.push_back(it.co);
    };
    for (int slot : large_) once(slot);
    int x0 = 0, z0 = 0, x1 = -1, z1 = -1;
    if (!CellRange(lo, hi, x0, z0, x1, z1) || x1 - x0 > kLargeSpan || z1 - z0 > kLargeSpan) {
        // Too wide a box scans the slots instead, skipping freed ones.
        for (std::size_t s = 0; s < items_.size(); ++s) {
            if (items_[s].co) once(static_cast<int>(s));
        }
        return;
    }
    for (int x = x0; x <= x1; ++x) {
        for (int z = z0; z <= z1; ++z) {
            auto cell = cells_.find(KeyOf(x, z));
            if (cell == cells_.end()) continue;
            for (int slot : cell->second) once(slot);
        }
    }
}

}  // namespace physics
