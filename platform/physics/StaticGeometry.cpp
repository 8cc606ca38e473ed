/*
 * Each collision object gets a numbered slot in items_, and that number is written into the object
 * itself, so its record is found without a search. The slot is then listed under each grid cell
 * its bounds cover, or in large_ when they are too wide. Rays and box queries both go through
 * Candidates, which gathers slots, and then weigh each record by Test or by its bounds. Records
 * copy bounds and box axes when filed, so a moved object is found at its new place only after
 * Update.
 */
#include "platform/physics/StaticGeometry.h"

#include <algorithm>
#include <cmath>

#include <btBulletCollisionCommon.h>

#include "platform/physics/BulletMath.h"

namespace physics {

namespace {

// A cell is a city block's width: a wheel's ray meets one or two, a car's
// look ahead a handful.
constexpr float kCell = 16.f;
// A volume wider than this many cells each way (the ground) is tested by
// every ray rather than filed in thousands of cells.
constexpr int kLargeSpan = 8;
// A ray crossing more cells than this tests everything instead.
constexpr long long kMaxCells = 256;

}  // namespace

// x fills the upper 32 bits and z the lower; going through uint32 keeps a negative z from flipping
// x's half. Cell (1, -1) becomes 0x1FFFFFFFF.
StaticGeometry::Key StaticGeometry::KeyOf(int x, int z) {
    return (static_cast<Key>(x) << 32) ^ static_cast<Key>(static_cast<std::uint32_t>(z));
}

int StaticGeometry::SlotOf(const btCollisionObject* co) const {
    return slotIndex_ == SlotIndex::Third ? co->getUserIndex3() : co->getUserIndex2();
}

void StaticGeometry::SetSlot(btCollisionObject* co, int slot) const {
    if (slotIndex_ == SlotIndex::Third) {
        co->setUserIndex3(slot);
    } else {
        co->setUserIndex2(slot);
    }
}

// Bullet starts these indices at -1 and Remove writes -1 back, so a negative slot means not filed.
bool StaticGeometry::Contains(const btCollisionObject* co) const {
    return co && SlotOf(co) >= 0;
}

bool StaticGeometry::CellRange(const Item& it, int& x0, int& z0, int& x1, int& z1) const {
    const float span = kCell * static_cast<float>(kLargeSpan);
    // Written as negated comparisons so that NaN bounds fail too and land among the large volumes.
    if (!(it.hi.x - it.lo.x <= span) || !(it.hi.z - it.lo.z <= span)) return false;
    const float room = 1e6f * kCell;
    if (!(std::abs(it.lo.x) < room && std::abs(it.lo.z) < room)) return false;
    // floor, not a plain cast, which rounds toward zero: bounds from -3 to 20 cover cells -1 to 1,
    // both ends included.
    x0 = static_cast<int>(std::floor(it.lo.x / kCell));
    z0 = static_cast<int>(std::floor(it.lo.z / kCell));
    x1 = static_cast<int>(std::floor(it.hi.x / kCell));
    z1 = static_cast<int>(std::floor(it.hi.z / kCell));
    return true;
}

void StaticGeometry::Insert(btCollisionObject* co) {
    if (!co || Contains(co)) return;
    int slot;
    if (free_.empty()) {
        slot = static_cast<int>(items_.size());
        items_.emplace_back();
    } else {
        slot = free_.back();
        free_.pop_back();
    }
    items_[slot] = Item{};
    items_[slot].co = co;
    SetSlot(co, slot);
    ++count_;
    ++epoch_;
    File(slot);
}

// Unfile runs while the record is intact, since it needs the stored bounds. The null co then marks
// the slot as free for the full scan in Candidates.
void StaticGeometry::Remove(btCollisionObject* co) {
    if (!Contains(co)) return;
    const int slot = SlotOf(co);
    Unfile(slot);
    items_[slot].co = nullptr;
    SetSlot(co, -1);
    free_.push_back(slot);
    --count_;
    ++epoch_;
}

// Unfile must come before File, which overwrites the old bounds that lead to the old cells. The
// epoch advances even if the pose is unchanged, so movers in TriggerPairs look up their volumes
// again.
void StaticGeometry::Update(btCollisionObject* co) {
    if (!Contains(co)) return;
    const int slot = SlotOf(co);
    Unfile(slot);
    File(slot);
    ++epoch_;
}

void StaticGeometry::File(int slot) {
    Item& it = items_[slot];
    const btCollisionShape* shape = it.co->getCollisionShape();
    const btTransform& pose = it.co->getWorldTransform();
    btVector3 lo, hi;
    shape->getAabb(pose, lo, hi);
    it.lo = Glm(lo);
    it.hi = Glm(hi);
    it.box = shape->getShapeType() == BOX_SHAPE_PROXYTYPE;
    if (it.box) {
        const btMatrix3x3& b = pose.getBasis();
        for (int c = 0; c < 3; ++c) {
            // Bullet's matrix is indexed by row first, so axis c is gathered down column c.
            it.axes[c] = glm::vec3(b[0][c], b[1][c], b[2][c]);
        }
        it.center = Glm(pose.getOrigin());
        it.half = Glm(static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin());
    }
    int x0 = 0, z0 = 0, x1 = -1, z1 = -1;
    it.large = !CellRange(it, x0, z0, x1, z1);
    if (it.large) {
        large_.push_back(slot);
        return;
    }
    for (int x = x0; x <= x1; ++x) {
        for (int z = z0; z <= z1; ++z) cells_[KeyOf(x, z)].push_back(slot);
    }
}

void StaticGeometry::Unfile(int slot) {
    const Item& it = items_[slot];
    // Moves the last entry into the gap, so lists keep no order.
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
    // Gives the same cells as when filed, because lo and hi have not changed since; the result
    // needs no check once large is false.
    CellRange(it, x0, z0, x1, z1);
    for (int x = x0; x <= x1; ++x) {
        for (int z = z0; z <= z1; ++z) {
            auto cell = cells_.find(KeyOf(x, z));
            if (cell != cells_.end()) drop(cell->second);
        }
    }
}

// Changes hit only for an entry nearer than hit.fraction, so running it over many items with one
// hit leaves the nearest.
bool StaticGeometry::Test(const Item& it, glm::vec3 from, glm::vec3 to, Hit& hit) const {
    const glm::vec3 d = to - from;
    // Bounds first: most candidates of a cell lie beside the ray.
    float t0 = 0.f, t1 = hit.fraction;
    for (int k = 0; k < 3; ++k) {
        // A ray parallel to this pair of faces lies between them for its whole length or misses;
        // dividing by zero is avoided.
        if (d[k] == 0.f) {
            if (from[k] < it.lo[k] || from[k] > it.hi[k]) return false;
            continue;
        }
        float a = (it.lo[k] - from[k]) / d[k], b = (it.hi[k] - from[k]) / d[k];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return false;
    }
    if (!it.box) {
        btCollisionWorld::ClosestRayResultCallback cb(Bt(from), Bt(to));
        cb.m_closestHitFraction = hit.fraction;
        const btTransform a(btQuaternion::getIdentity(), cb.m_rayFromWorld);
        const btTransform b(btQuaternion::getIdentity(), cb.m_rayToWorld);
        btCollisionWorld::rayTestSingle(a, b, it.co, it.co->getCollisionShape(),
                                        it.co->getWorldTransform(), cb);
        if (!cb.hasHit() || !(cb.m_closestHitFraction < hit.fraction)) return false;
        hit.object = it.co;
        hit.fraction = cb.m_closestHitFraction;
        hit.normal = glm::normalize(Glm(cb.m_hitNormalWorld));
        return true;
    }
    // The box in its own frame: the slab where the ray enters it last.
    const glm::vec3 o = glm::transpose(it.axes) * (from - it.center);
    // The transpose undoes the rotation without scaling, so fractions found in the box's frame
    // hold for the world segment.
    const glm::vec3 v = glm::transpose(it.axes) * d;
    float enter = -1.f, leave = hit.fraction;
    int face = -1;
    float sign = 0.f;
    for (int k = 0; k < 3; ++k) {
        if (v[k] == 0.f) {
            if (std::abs(o[k]) > it.half[k]) return false;
            continue;
        }
        // With half 1, o -5 and v 10, the ray enters at 0.4 and leaves at 0.6 through the minus
        // face. From o 5 with v -10 the two come out swapped, and the plus face is the one
        // entered.
        float a = (-it.half[k] - o[k]) / v[k], b = (it.half[k] - o[k]) / v[k];
        float s = -1.f;  // entering through the face on the minus side
        if (a > b) {
            std::swap(a, b);
            s = 1.f;
        }
        if (a > enter) {
            enter = a;
            face = k;
            sign = s;
        }
        leave = std::min(leave, b);
    }
    // Starting inside (nothing to enter) or passing by.
    if (face < 0 || enter < 0.f || enter > leave || !(enter < hit.fraction)) return false;
    hit.object = it.co;
    hit.fraction = enter;
    hit.normal = it.axes[face] * sign;
    return true;
}

template <class Visit>
void StaticGeometry::Candidates(glm::vec3 from, glm::vec3 to, Visit&& visit) const {
    // A volume listed in several cells is visited once per query, with no marks to clear. visit
    // must not start another query on this grid: its newer stamp would let volumes be visited
    // again here.
    const std::uint64_t stamp = ++stamp_;
    auto once = [&](int slot) {
        const Item& it = items_[slot];
        if (it.seen == stamp) return;
        it.seen = stamp;
        visit(it);
    };
    for (int slot : large_) once(slot);
    // Takes the whole rectangle around the segment, not just the cells on it, which is why
    // Overlapping can pass a box's corners.
    const glm::vec3 lo = glm::min(from, to) / kCell, hi = glm::max(from, to) / kCell;
    const float room = 1e6f;  // cells either way from the origin a grid index can name
    const bool bounded = std::abs(lo.x) < room && std::abs(lo.z) < room && std::abs(hi.x) < room &&
                         std::abs(hi.z) < room;
    int x0 = 0, z0 = 0, x1 = -1, z1 = -1;
    if (bounded) {
        x0 = static_cast<int>(std::floor(lo.x));
        z0 = static_cast<int>(std::floor(lo.z));
        x1 = static_cast<int>(std::floor(hi.x));
        z1 = static_cast<int>(std::floor(hi.z));
    }
    // 64-bit, as the product can pass the range of int. A span of 16 by 16 cells is 256 and uses
    // the grid; 17 by 17 is 289 and scans every slot.
    const long long cells =
        (static_cast<long long>(x1) - x0 + 1) * (static_cast<long long>(z1) - z0 + 1);
    if (!bounded || cells > kMaxCells) {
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

bool StaticGeometry::Cast(glm::vec3 from, glm::vec3 to, Hit& hit) const {
    hit = Hit{};
    if (count_ == 0) return false;
    Candidates(from, to, [&](const Item& it) { Test(it, from, to, hit); });
    return hit.object != nullptr;
}

// Each item gets a fresh Hit, so a near volume does not hide those behind it. out is not cleared;
// the return value counts only what was added.
int StaticGeometry::CastAll(glm::vec3 from, glm::vec3 to, std::vector<Hit>& out) const {
    if (count_ == 0) return 0;
    int n = 0;
    Candidates(from, to, [&](const Item& it) {
        Hit hit;
        if (!Test(it, from, to, hit)) return;
        out.push_back(hit);
        ++n;
    });
    return n;
}

// co must be filed here: a slot of -1 would index far outside items_.
void StaticGeometry::BoundsOf(const btCollisionObject* co, glm::vec3& lo, glm::vec3& hi) const {
    const Item& it = items_[static_cast<std::size_t>(SlotOf(co))];
    lo = it.lo;
    hi = it.hi;
}

// Expects lo no greater than hi on each axis; bounds that merely touch count as meeting.
void StaticGeometry::Overlapping(glm::vec3 lo, glm::vec3 hi,
                                 std::vector<btCollisionObject*>& out) const {
    if (count_ == 0) return;
    Candidates(lo, hi, [&](const Item& it) {
        if (it.lo.x <= hi.x && it.hi.x >= lo.x && it.lo.y <= hi.y && it.hi.y >= lo.y &&
            it.lo.z <= hi.z && it.hi.z >= lo.z) {
            out.push_back(it.co);
        }
    });
}

}  // namespace physics
