#include "platform/physics/TriggerPairs.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <btBulletDynamicsCommon.h>

#include "platform/engine/GameObject.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/StaticGeometry.h"

namespace physics {

namespace {

// Whether a trigger or contact of this kind has anyone on the object to tell.
bool AnyHandles(const engine::GameObject& object, engine::ContactCallback kind) {
    for (const auto& c : object.components()) {
        if (c->Handles(kind)) return true;
    }
    return false;
}

// A point of a manifold counts as touching within this distance: Bullet keeps
// resting contacts a hair apart.
constexpr float kContactSlop = 0.01f;
constexpr std::size_t kPairRoom = 2048;
// How far a mover's bounds may go before the volumes about it are looked up
// again: a car at traffic speed goes this far in about ten steps.
constexpr float kNearMargin = 2.f;

}  // namespace

TriggerPairs::TriggerPairs(const PhysicsWorld& world, btDiscreteDynamicsWorld& bullet,
                           const StaticGeometry& statics, const StaticGeometry& zones)
    : world_(world), dispatcher_(bullet.getDispatcher()), statics_(statics), zones_(zones) {
    // Room for a busy city's pairs up front, so the steps of play never grow
    // these on the heap.
    scratchTriggers_.reserve(kPairRoom);
    scratchContacts_.reserve(kPairRoom);
    triggerPairs_.reserve(kPairRoom);
    contactPairs_.reserve(kPairRoom);
    pending_.reserve(kPairRoom);
    nearScratch_.reserve(kPairRoom);
    swept_.reserve(kPairRoom);
}

TriggerPairs::~TriggerPairs() = default;

void TriggerPairs::Forget(std::uint64_t serial) {
    auto involves = [serial](const Pair& p) { return p.a == serial || p.b == serial; };
    std::erase_if(triggerPairs_, involves);
    std::erase_if(contactPairs_, involves);
}

namespace {

// A volume's place for the trigger test: a box as centre, axes and half
// sizes; anything else as its bounds, an upright box. Plain arrays: the test
// below indexes them by position, which glm's vectors answer with a branch.
struct Volume {
    float center[3];
    float axes[3][3];  // axes[k] is the box's k-th axis in world space
    float half[3];
};

Volume VolumeOf(const btCollisionShape* shape, const btTransform& pose) {
    Volume v;
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        const btVector3& o = pose.getOrigin();
        const btMatrix3x3& b = pose.getBasis();
        const btVector3& h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
        for (int k = 0; k < 3; ++k) {
            v.center[k] = o[k];
            v.half[k] = h[k];
            for (int r = 0; r < 3; ++r) v.axes[k][r] = b[r][k];
        }
        return v;
    }
    btVector3 lo, hi;
    shape->getAabb(pose, lo, hi);
    const btVector3 c = (lo + hi) * 0.5f, h = (hi - lo) * 0.5f;
    for (int k = 0; k < 3; ++k) {
        v.center[k] = c[k];
        v.half[k] = h[k];
        for (int r = 0; r < 3; ++r) v.axes[k][r] = k == r ? 1.f : 0.f;
    }
    return v;
}

float Dot(const float* x, const float* y) {
    return x[0] * y[0] + x[1] * y[1] + x[2] * y[2];
}

// How deep one volume's centre must lie inside the other for the two to
// count as overlapping without the full test: far above the rounding of the
// test's sums at city distances, far below any volume's size.
constexpr float kCentreInside = 0.01f;

// Whether the point at offset d from a volume's centre lies inside it by
// more than kCentreInside along each of its axes.
bool CentreInside(const Volume& v, const float* d) {
    for (int i = 0; i < 3; ++i) {
        if (!(std::abs(Dot(d, v.axes[i])) < v.half[i] - kCentreInside)) return false;
    }
    return true;
}

// Whether two boxes overlap, by the separating axis test over their faces'
// normals and the cross products of their edges.
bool Overlap(const Volume& a, const Volume& b) {
    const float d[3] = {b.center[0] - a.center[0], b.center[1] - a.center[1],
                        b.center[2] - a.center[2]};
    // Nearly every pair weighed is a walker or a car well inside an area. A
    // centre inside the other box projects inside that box's interval on
    // every axis, and the other box's interval has a width of its own, so
    // no axis can separate them: the test below would find the same.
    const float back[3] = {-d[0], -d[1], -d[2]};
    if (CentreInside(a, d) || CentreInside(b, back)) return true;
    float r[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r[i][j] = Dot(a.axes[i], b.axes[j]);
            absR[i][j] = std::abs(r[i][j]) + 1e-6f;
        }
    }
    const float t[3] = {Dot(d, a.axes[0]), Dot(d, a.axes[1]), Dot(d, a.axes[2])};
    for (int i = 0; i < 3; ++i) {
        const float rb = b.half[0] * absR[i][0] + b.half[1] * absR[i][1] + b.half[2] * absR[i][2];
        if (std::abs(t[i]) >= a.half[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = a.half[0] * absR[0][j] + a.half[1] * absR[1][j] + a.half[2] * absR[2][j];
        const float tj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::abs(tj) >= ra + b.half[j]) return false;
    }
    static constexpr int kNext[3] = {1, 2, 0}, kLast[3] = {2, 0, 1};
    for (int i = 0; i < 3; ++i) {
        const int i1 = kNext[i], i2 = kLast[i];
        for (int j = 0; j < 3; ++j) {
            const int j1 = kNext[j], j2 = kLast[j];
            const float ra = a.half[i1] * absR[i2][j] + a.half[i2] * absR[i1][j];
            const float rb = b.half[j1] * absR[i][j2] + b.half[j2] * absR[i][j1];
            const float tl = std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]);
            if (tl >= ra + rb) return false;
        }
    }
    return true;
}

}  // namespace

int TriggerPairs::PartsOf(const PhysicsEntry& e, std::array<Part, kMaxParts>& out) {
    if (e.collider) {
        out[0] = {e.collider, &e.co->getWorldTransform(), e.co->getCollisionShape(), -1};
        return 1;
    }
    const auto* compound = static_cast<const btCompoundShape*>(e.co->getCollisionShape());
    const int n = std::min(compound->getNumChildShapes(), static_cast<int>(kMaxParts));
    for (int k = 0; k < n; ++k) {
        out[static_cast<std::size_t>(k)] = {e.rigidbody->colliderForChild(k), nullptr,
                                            compound->getChildShape(k), k};
    }
    return n;
}

void TriggerPairs::CollectContacts() {
    std::vector<Pair>& contacts = scratchContacts_;
    contacts.clear();
    // Contacts from Bullet's manifolds.
    const int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        PhysicsEntry* e0 = EntryOf(m->getBody0());
        PhysicsEntry* e1 = EntryOf(m->getBody1());
        if (!e0 || !e1 || e0->trigger || e1->trigger) continue;
        // The pair cache may hold a pair made before a layer changed.
        if (!world_.LayersCollide(e0->object->layer(), e1->object->layer())) continue;
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            if (pt.getDistance() > kContactSlop) continue;
            Collider* c0 =
                e0->collider ? e0->collider : e0->rigidbody->colliderForChild(pt.m_index0);
            Collider* c1 =
                e1->collider ? e1->collider : e1->rigidbody->colliderForChild(pt.m_index1);
            if (!c0 || !c1) continue;
            Pair p = c0->serial_ < c1->serial_ ? Pair{c0->serial_, c1->serial_, c0, c1, e0, e1}
                                               : Pair{c1->serial_, c0->serial_, c1, c0, e1, e0};
            contacts.push_back(p);
        }
    }
    std::sort(contacts.begin(), contacts.end());
    contacts.erase(std::unique(contacts.begin(), contacts.end()), contacts.end());
}

void TriggerPairs::Deliver(std::vector<Pending>& events) {
    // Callbacks may switch objects off, destroy them or add components, so
    // each receiver is looked at again just before its call.
    std::vector<engine::Ref<engine::Component>>& receivers = receivers_;
    auto call = [&](Kind kind, engine::GameObject* to, engine::GameObject* other, float speed) {
        if (!to || !other || to->destroyed() || !to->activeInHierarchy()) return;
        receivers.clear();
        for (auto& c : to->components()) {
            if (c->Handles(kind)) receivers.emplace_back(c.get());
        }
        for (auto& r : receivers) {
            engine::Component* c = r.get();
            if (!c || !c->isActiveAndEnabled() || other->destroyed()) continue;
            switch (kind) {
                case Kind::TriggerEnter:
                    engine::CallGuarded(c, "OnTriggerEnter", [&] { c->OnTriggerEnter(*other); });
                    break;
                case Kind::TriggerStay:
                    engine::CallGuarded(c, "OnTriggerStay", [&] { c->OnTriggerStay(*other); });
                    break;
                case Kind::TriggerExit:
                    engine::CallGuarded(c, "OnTriggerExit", [&] { c->OnTriggerExit(*other); });
                    break;
                case Kind::CollisionEnter:
                    engine::CallGuarded(c, "OnCollisionEnter",
                                        [&] { c->OnCollisionEnter(*other, speed); });
                    break;
            }
        }
    };
    for (auto& ev : events) {
        call(ev.kind, ev.oa.get(), ev.ob.get(), ev.relativeSpeed);
        call(ev.kind, ev.ob.get(), ev.oa.get(), ev.relativeSpeed);
    }
    events.clear();
}

// ---- queries

std::uint64_t TriggerPairs::VolumeVersion(PhysicsEntry& e) {
    if (e.volumeStep == steps_ && e.volumeVersion != 0) return e.volumeVersion;
    e.volumeStep = steps_;
    float pose[12];
    if (e.rigidbody && !e.rigidbody->kinematic_) {
        // What poseOf in Touching reads for a dynamic body.
        for (int k = 0; k < 3; ++k) pose[k] = e.prePosition[k];
        for (int k = 0; k < 4; ++k) pose[3 + k] = e.preRotation[k];
        for (int k = 7; k < 12; ++k) pose[k] = 0.f;
    } else {
        const btTransform& w = e.co->getWorldTransform();
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) pose[r * 3 + c] = w.getBasis()[r][c];
        }
        for (int k = 0; k < 3; ++k) pose[9 + k] = w.getOrigin()[k];
    }
    if (e.volumeVersion == 0 || std::memcmp(pose, e.volumePose, sizeof pose) != 0) {
        std::memcpy(e.volumePose, pose, sizeof pose);
        e.volumeVersion = ++volumeVersions_;
    }
    return e.volumeVersion;
}

TriggerPairs::Pair TriggerPairs::MakePair(Collider* c0, Collider* c1, PhysicsEntry* e0,
                                          PhysicsEntry* e1, std::uint64_t v0, std::uint64_t v1) {
    return c0->serial_ < c1->serial_ ? Pair{c0->serial_, c1->serial_, c0, c1, e0, e1, v0, v1}
                                     : Pair{c1->serial_, c0->serial_, c1, c0, e1, e0, v1, v0};
}

std::uint32_t TriggerPairs::Touching(PhysicsEntry& e0, PhysicsEntry& e1) {
    std::uint32_t found = 0;
    std::array<Part, kMaxParts> parts0, parts1;
    // As Bullet's narrow phase would: a pair with nothing awake on
    // either side is not looked at again, and what touched stays so
    // (a car that fell asleep in a zone is still in it). A volume placed
    // since the last step counts as awake: a zone put where someone
    // stands asleep is entered.
    const bool still = !e0.co->isActive() && !e1.co->isActive() && e0.movedForStep != steps_ &&
                       e1.movedForStep != steps_;
    const int n0 = PartsOf(e0, parts0), n1 = PartsOf(e1, parts1);
    const std::uint64_t v0 = VolumeVersion(e0), v1 = VolumeVersion(e1);
    const bool fresh = v0 >= firstVersionOfStep_ || v1 >= firstVersionOfStep_;
    auto poseOf = [](const PhysicsEntry& e, const Part& part) {
        if (part.pose) return *part.pose;
        // A body's part where the step's collision pass saw the body.
        const bool dynamic = !e.rigidbody->kinematic_;
        const btTransform body =
            dynamic ? btTransform(Bt(e.preRotation), Bt(e.prePosition)) : e.co->getWorldTransform();
        const auto* compound = static_cast<const btCompoundShape*>(e.co->getCollisionShape());
        return body * compound->getChildTransform(part.child);
    };
    for (int a = 0; a < n0; ++a) {
        if (!parts0[a].collider) continue;
        bool weighed = false;
        Volume va;
        for (int b = 0; b < n1; ++b) {
            if (!parts1[b].collider) continue;
            const Pair p = MakePair(parts0[a].collider, parts1[b].collider, &e0, &e1, v0, v1);
            // The last step's pairs matter to a still pair, and to one whose
            // poses were both numbered before this step: no pair of the last
            // step holds a number this step gave.
            bool touched = false, kept = false;
            if (still || !fresh) {
                auto was = std::lower_bound(triggerPairs_.begin(), triggerPairs_.end(), p);
                touched = was != triggerPairs_.end() && *was == p;
                kept = touched && was->va == p.va && was->vb == p.vb;
            }
            // Two volumes where they touched last time still touch: the test
            // below is a function of the poses alone.
            if (kept) {
                scratchTriggers_.push_back(p);
                found |= 1u << a;
                continue;
            }
            // A still pair that did not touch is not taken up whatever the
            // volumes say.
            if (still && !touched) {
                found |= kStillPassed;
                continue;
            }
            if (!weighed) {
                va = VolumeOf(parts0[a].shape, poseOf(e0, parts0[a]));
                weighed = true;
            }
            const Volume vb = VolumeOf(parts1[b].shape, poseOf(e1, parts1[b]));
            if (!Overlap(va, vb)) continue;
            scratchTriggers_.push_back(p);
            found |= 1u << a;
        }
    }
    return found;
}

namespace {

// Where an entry's volumes lie: Bullet's bounds for a body or a solid volume
// (those of the pose the step's collision pass saw, for a dynamic body), its
// own for a trigger volume. They hold every volume Touching weighs.
bool BoundsOf(const PhysicsEntry& e, glm::vec3& lo, glm::vec3& hi) {
    if (e.collider && e.trigger) {
        lo = e.boundsLo;
        hi = e.boundsHi;
        return true;
    }
    const btBroadphaseProxy* h = e.co->getBroadphaseHandle();
    if (!h) return false;
    lo = Glm(h->m_aabbMin);
    hi = Glm(h->m_aabbMax);
    return true;
}

// Component by component rather than through glm's vectors of booleans,
// which the compiler would not take inline: it is asked for every pair.
inline bool Meet(const glm::vec3& lo0, const glm::vec3& hi0, const glm::vec3& lo1,
                 const glm::vec3& hi1) {
    return !(hi0.x < lo1.x || hi0.y < lo1.y || hi0.z < lo1.z || lo0.x > hi1.x || lo0.y > hi1.y ||
             lo0.z > hi1.z);
}

}  // namespace

void TriggerPairs::CollectNear(const std::vector<PhysicsEntry*>& movers, const StaticGeometry& grid,
                               PhysicsEntry::NearVolumes PhysicsEntry::*nearOf, bool triggersOnly) {
    // A mover that sleeps is looked at too: Touching keeps what it touched.
    // A volume filed, moved or taken out changes the grid's epoch, so every
    // mover looks again. What a mover found at the pose it still has, with
    // volumes that have not moved either (the grid's epoch is the same),
    // holds without weighing them again: the finding is a function of the
    // two poses, and the pairs it filed are those the last step kept.
    using Near = PhysicsEntry::NearVolumes;
    const std::uint64_t epoch = grid.epoch();
    std::array<Part, kMaxParts> parts;
    for (PhysicsEntry* m : movers) {
        if (triggersOnly && !m->trigger) continue;
        glm::vec3 lo, hi;
        if (!BoundsOf(*m, lo, hi)) continue;
        Near& near = m->*nearOf;
        btCollisionObject* const* items = near.items;
        int count = near.count;
        bool keep = false;
        if (near.epoch != epoch || lo.x < near.lo.x || lo.y < near.lo.y || lo.z < near.lo.z ||
            hi.x > near.hi.x || hi.y > near.hi.y || hi.z > near.hi.z) {
            near.lo = lo - glm::vec3(kNearMargin);
            near.hi = hi + glm::vec3(kNearMargin);
            nearScratch_.clear();
            grid.Overlapping(near.lo, near.hi, nearScratch_);
            count = static_cast<int>(nearScratch_.size());
            if (count <= Near::kRoom) {
                std::copy(nearScratch_.begin(), nearScratch_.end(), near.items);
                std::fill(near.touching, near.touching + count, Near::kUnweighed);
                near.count = count;
                near.epoch = epoch;
                keep = true;
            } else {
                // Too many to keep: looked up again at the next step.
                items = nearScratch_.data();
                near.epoch = 0;
            }
        } else {
            keep = true;
        }
        const std::uint64_t version = VolumeVersion(*m);
        const bool samePose = keep && near.version == version;
        if (keep) near.version = version;
        int nParts = -1;
        for (int k = 0; k < count; ++k) {
            if (samePose && near.touching[k] != Near::kUnweighed) {
                const std::uint32_t touching = near.touching[k];
                if (touching == 0) continue;
                PhysicsEntry* v = EntryOf(items[k]);
                if (!v || !v->collider || !world_.Pairable(*m, *v)) continue;
                if (nParts < 0) nParts = PartsOf(*m, parts);
                for (int a = 0; a < nParts; ++a) {
                    if (!(touching & (1u << a)) || !parts[a].collider) continue;
                    scratchTriggers_.push_back(MakePair(parts[a].collider, v->collider, m, v,
                                                        version, near.itemVersion[k]));
                }
                continue;
            }
            std::uint32_t touching = 0;
            glm::vec3 vlo, vhi;
            grid.BoundsOf(items[k], vlo, vhi);
            PhysicsEntry* v = EntryOf(items[k]);
            if (Meet(lo, hi, vlo, vhi)) {
                if (!v || !world_.Pairable(*m, *v)) {
                    touching = Near::kUnweighed;
                } else {
                    touching = Touching(*m, *v);
                    if (touching & kStillPassed) touching = Near::kUnweighed;
                }
            }
            if (keep) {
                near.touching[k] = touching;
                near.itemVersion[k] = v ? VolumeVersion(*v) : 0;
            }
        }
    }
}

void TriggerPairs::CollectMoving(const std::vector<PhysicsEntry*>& movers) {
    // Swept along x: the few that move meet few others.
    swept_.clear();
    bool anyTrigger = false;
    for (PhysicsEntry* m : movers) {
        Swept s;
        if (!BoundsOf(*m, s.lo, s.hi)) continue;
        s.entry = m;
        swept_.push_back(s);
        anyTrigger = anyTrigger || m->trigger;
    }
    if (!anyTrigger) return;
    std::sort(swept_.begin(), swept_.end(),
              [](const Swept& a, const Swept& b) { return a.lo.x < b.lo.x; });
    for (std::size_t i = 0; i < swept_.size(); ++i) {
        const Swept& a = swept_[i];
        for (std::size_t j = i + 1; j < swept_.size() && swept_[j].lo.x <= a.hi.x; ++j) {
            const Swept& b = swept_[j];
            if (!a.entry->trigger && !b.entry->trigger) continue;
            if (!Meet(a.lo, a.hi, b.lo, b.hi)) continue;
            if (world_.Pairable(*a.entry, *b.entry)) Touching(*a.entry, *b.entry);
        }
    }
}

void TriggerPairs::Collect(long long step, const std::vector<PhysicsEntry*>& movers) {
    steps_ = step;
    firstVersionOfStep_ = volumeVersions_ + 1;
    CollectContacts();
    scratchTriggers_.clear();
    // Triggers by their volumes: a trigger needs no contact points, and
    // Bullet's narrow phase spent most of a city step finding them for
    // walkers' capsules in sidewalk boxes; nor do they need Bullet's
    // broadphase, which would weigh the zones against every body that moved
    // and the volumes bodies carry against the whole city each step.
    CollectNear(movers, zones_, &PhysicsEntry::nearZones, false);
    CollectNear(movers, statics_, &PhysicsEntry::nearSolids, true);
    CollectMoving(movers);
    std::sort(scratchTriggers_.begin(), scratchTriggers_.end());
    scratchTriggers_.erase(std::unique(scratchTriggers_.begin(), scratchTriggers_.end()),
                           scratchTriggers_.end());
}

void TriggerPairs::Raise() {
    pending_.clear();
    auto emit = [this](Kind kind, const Pair& p, float speed) {
        engine::GameObject& a = p.ca->gameObject();
        engine::GameObject& b = p.cb->gameObject();
        if (!AnyHandles(a, kind) && !AnyHandles(b, kind)) return;
        pending_.push_back({kind, p.a, p.b, engine::Ref<engine::GameObject>(&a),
                            engine::Ref<engine::GameObject>(&b), speed});
    };
    // Triggers: enter for new pairs, stay for kept ones, exit for those that
    // came apart; walked in serial order.
    {
        auto& was = triggerPairs_;
        auto& now = scratchTriggers_;
        std::size_t i = 0, j = 0;
        while (i < was.size() || j < now.size()) {
            if (j == now.size() || (i < was.size() && was[i] < now[j])) {
                emit(Kind::TriggerExit, was[i++], 0.f);
            } else if (i == was.size() || now[j] < was[i]) {
                emit(Kind::TriggerEnter, now[j++], 0.f);
            } else {
                emit(Kind::TriggerStay, now[j], 0.f);
                ++i;
                ++j;
            }
        }
        std::swap(was, now);
    }
    {
        auto& was = contactPairs_;
        auto& now = scratchContacts_;
        for (const Pair& p : now) {
            if (!std::binary_search(was.begin(), was.end(), p)) {
                emit(Kind::CollisionEnter, p, glm::length(p.ea->preVelocity - p.eb->preVelocity));
            }
        }
        std::swap(was, now);
    }
    Deliver(pending_);
}

}  // namespace physics
