#include "platform/packages/vehicles/VehiclePhysics.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/StaticRaycaster.h"

namespace packages {

namespace {

// A vehicle at rest sleeps with its chassis: while Bullet keeps the chassis
// asleep its wheels neither cast rays nor push, so a parked car costs nothing
// until something wakes it (a driver's input, a contact, being entered). A
// kinematic chassis (traffic led along its lane by code) is not moved by its
// wheels either, so they wait until it is dynamic again.
//
// An awake vehicle's step is Bullet's own, in its order and with its
// arithmetic, less what it works out twice or for no reader: each wheel's
// mounting in world space is placed once a step (Bullet places it again
// before casting the wheel's ray, from the same chassis pose), of the wheel's
// pose only the axle is worked out, and the ground the wheels stand on is
// fetched once, not once a wheel. The speed Bullet keeps for
// getCurrentSpeedKmHour is not kept; speedKmh() is read from the body.
struct SleepingVehicle : btRaycastVehicle {
    SleepingVehicle(const btVehicleTuning& tuning, btRigidBody* chassis,
                    btVehicleRaycaster* raycaster)
        : btRaycastVehicle(tuning, chassis, raycaster), rays(raycaster) {}

    void updateAction(btCollisionWorld* world, btScalar step) override {
        const btRigidBody* chassis = getRigidBody();
        if (!chassis->isActive() || chassis->isKinematicObject()) return;
        btRaycastVehicle::updateAction(world, step);
    }

    void updateVehicle(btScalar step) override {
        for (int i = 0; i < getNumWheels(); i++) PlaceAxle(m_wheelInfo[i]);
        btRigidBody& ground = getFixedBody();
        for (int i = 0; i < m_wheelInfo.size(); i++) CastWheel(m_wheelInfo[i], ground);
        updateSuspension(step);
        btRigidBody* body = getRigidBody();
        for (int i = 0; i < m_wheelInfo.size(); i++) {
            btWheelInfo& wheel = m_wheelInfo[i];
            btScalar suspensionForce = wheel.m_wheelsSuspensionForce;
            if (suspensionForce > wheel.m_maxSuspensionForce) {
                suspensionForce = wheel.m_maxSuspensionForce;
            }
            btVector3 impulse = wheel.m_raycastInfo.m_contactNormalWS * suspensionForce * step;
            btVector3 relpos =
                wheel.m_raycastInfo.m_contactPointWS - body->getCenterOfMassPosition();
            body->applyImpulse(impulse, relpos);
        }
        updateFriction(step);
        const int forward = getForwardAxis();
        for (int i = 0; i < m_wheelInfo.size(); i++) {
            btWheelInfo& wheel = m_wheelInfo[i];
            btVector3 relpos = wheel.m_raycastInfo.m_hardPointWS - body->getCenterOfMassPosition();
            btVector3 vel = body->getVelocityInLocalPoint(relpos);
            if (wheel.m_raycastInfo.m_isInContact) {
                const btTransform& chassisWorldTransform = getChassisWorldTransform();
                btVector3 fwd(chassisWorldTransform.getBasis()[0][forward],
                              chassisWorldTransform.getBasis()[1][forward],
                              chassisWorldTransform.getBasis()[2][forward]);
                btScalar proj = fwd.dot(wheel.m_raycastInfo.m_contactNormalWS);
                fwd -= wheel.m_raycastInfo.m_contactNormalWS * proj;
                btScalar proj2 = fwd.dot(vel);
                wheel.m_deltaRotation = (proj2 * step) / (wheel.m_wheelsRadius);
                wheel.m_rotation += wheel.m_deltaRotation;
            } else {
                wheel.m_rotation += wheel.m_deltaRotation;
            }
            wheel.m_deltaRotation *= btScalar(0.99);
        }
    }

    // Bullet's placing of a wheel's pose, less what no one reads: its friction
    // reads the axle, the one column of the pose's basis kept here; the rest of
    // the basis and the pose's origin would only draw the wheel.
    void PlaceAxle(btWheelInfo& wheel) {
        updateWheelTransformsWS(wheel, false);
        btVector3 up = -wheel.m_raycastInfo.m_wheelDirectionWS;
        const btVector3& right = wheel.m_raycastInfo.m_wheelAxleWS;
        btQuaternion steeringOrn(up, wheel.m_steering);
        btMatrix3x3 steeringMat(steeringOrn);
        btQuaternion rotatingOrn(right, -wheel.m_rotation);
        btMatrix3x3 rotatingMat(rotatingOrn);
        const btMatrix3x3 turned = steeringMat * rotatingMat;
        // The axle's column of the unturned basis is -right.
        const btVector3 axle(-right[0], -right[1], -right[2]);
        const int r = getRightAxis();
        btMatrix3x3& basis = wheel.m_worldTransform.getBasis();
        for (int i = 0; i < 3; ++i) {
            // Row i of the turn times that column, summed as Bullet's product sums it.
            const btVector3& row = turned[i];
            basis[i][r] = axle[0] * row.x() + axle[1] * row.y() + axle[2] * row.z();
        }
    }

    // Bullet's ray of one wheel, its mounting already placed this step.
    void CastWheel(btWheelInfo& wheel, btRigidBody& ground) {
        btScalar raylen = wheel.getSuspensionRestLength() + wheel.m_wheelsRadius;
        btVector3 rayvector = wheel.m_raycastInfo.m_wheelDirectionWS * (raylen);
        const btVector3& source = wheel.m_raycastInfo.m_hardPointWS;
        wheel.m_raycastInfo.m_contactPointWS = source + rayvector;
        const btVector3& target = wheel.m_raycastInfo.m_contactPointWS;
        btVehicleRaycaster::btVehicleRaycasterResult rayResults;
        void* object = rays->castRay(source, target, rayResults);
        wheel.m_raycastInfo.m_groundObject = 0;
        if (!object) {
            wheel.m_raycastInfo.m_suspensionLength = wheel.getSuspensionRestLength();
            wheel.m_suspensionRelativeVelocity = btScalar(0.0);
            wheel.m_raycastInfo.m_contactNormalWS = -wheel.m_raycastInfo.m_wheelDirectionWS;
            wheel.m_clippedInvContactDotSuspension = btScalar(1.0);
            return;
        }
        btScalar param = rayResults.m_distFraction;
        wheel.m_raycastInfo.m_contactNormalWS = rayResults.m_hitNormalInWorld;
        wheel.m_raycastInfo.m_isInContact = true;
        wheel.m_raycastInfo.m_groundObject = &ground;
        btScalar hitDistance = param * raylen;
        wheel.m_raycastInfo.m_suspensionLength = hitDistance - wheel.m_wheelsRadius;
        btScalar minSuspensionLength =
            wheel.getSuspensionRestLength() - wheel.m_maxSuspensionTravelCm * btScalar(0.01);
        btScalar maxSuspensionLength =
            wheel.getSuspensionRestLength() + wheel.m_maxSuspensionTravelCm * btScalar(0.01);
        if (wheel.m_raycastInfo.m_suspensionLength < minSuspensionLength) {
            wheel.m_raycastInfo.m_suspensionLength = minSuspensionLength;
        }
        if (wheel.m_raycastInfo.m_suspensionLength > maxSuspensionLength) {
            wheel.m_raycastInfo.m_suspensionLength = maxSuspensionLength;
        }
        wheel.m_raycastInfo.m_contactPointWS = rayResults.m_hitPointInWorld;
        btScalar denominator =
            wheel.m_raycastInfo.m_contactNormalWS.dot(wheel.m_raycastInfo.m_wheelDirectionWS);
        btVector3 relpos =
            wheel.m_raycastInfo.m_contactPointWS - getRigidBody()->getCenterOfMassPosition();
        btVector3 chassis_velocity_at_contactPoint =
            getRigidBody()->getVelocityInLocalPoint(relpos);
        btScalar projVel =
            wheel.m_raycastInfo.m_contactNormalWS.dot(chassis_velocity_at_contactPoint);
        if (denominator >= btScalar(-0.1)) {
            wheel.m_suspensionRelativeVelocity = btScalar(0.0);
            wheel.m_clippedInvContactDotSuspension = btScalar(1.0) / btScalar(0.1);
        } else {
            btScalar inv = btScalar(-1.) / denominator;
            wheel.m_suspensionRelativeVelocity = projVel * inv;
            wheel.m_clippedInvContactDotSuspension = inv;
        }
    }

    btVehicleRaycaster* rays;
};

// Below these speeds for Bullet's two seconds a chassis falls asleep; lower
// than Bullet's own, so a car still rolling at walking pace is not stopped.
constexpr float kSleepLinear = 0.2f;   // metres per second
constexpr float kSleepAngular = 0.2f;  // radians per second

}  // namespace

VehiclePhysics::VehiclePhysics() = default;
VehiclePhysics::~VehiclePhysics() = default;

void VehiclePhysics::SetInput(float throttle, float brake, float steer, bool handbrake) {
    // std::clamp hands a NaN straight back, and it would spread from here into the wheel forces,
    // so it becomes 0 first.
    auto clean = [](float v, float lo, float hi) {
        return std::isnan(v) ? 0.f : std::clamp(v, lo, hi);
    };
    throttle_ = clean(throttle, -1.f, 1.f);
    brake_ = clean(brake, 0.f, 1.f);
    steer_ = clean(steer, -1.f, 1.f);
    handbrake_ = handbrake;
}

float VehiclePhysics::forwardSpeed() const {
    auto* rb = GetComponent<physics::Rigidbody>();
    if (!rb) return 0.f;
    return glm::dot(rb->velocity(), transform().forward());
}

float VehiclePhysics::speedKmh() const {
    return forwardSpeed() * 3.6f;
}

int VehiclePhysics::wheelsOnGround() const {
    if (!vehicle_) return 0;
    int n = 0;
    for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
        if (vehicle_->getWheelInfo(i).m_raycastInfo.m_isInContact) ++n;
    }
    return n;
}

bool VehiclePhysics::Build() {
    auto* rb = GetComponent<physics::Rigidbody>();
    if (!rb || !rb->inWorld() || !rb->bulletBody()) return false;
    if (vehicle_ && chassis_ == rb->bulletBody()) return true;
    Remove();
    auto& world = gameObject().engine().Service<physics::PhysicsWorld>();
    btRigidBody* body = rb->bulletBody();
    body->setSleepingThresholds(kSleepLinear, kSleepAngular);
    rays_ = std::make_unique<physics::StaticRaycaster>(world);
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_suspensionStiffness = suspensionStiffness;
    tuning.m_suspensionCompression = dampingCompression;
    tuning.m_suspensionDamping = dampingRelaxation;
    tuning.m_frictionSlip = frictionSlip;
    tuning.m_maxSuspensionForce = 1e6f;
    tuning.m_maxSuspensionTravelCm = suspensionRest * 100.f;
    vehicle_ = std::make_unique<SleepingVehicle>(tuning, body, rays_.get());
    vehicle_->setCoordinateSystem(0, 1, 2);
    const float halfTrack = (isBike ? std::min(trackWidth, 0.25f) : trackWidth) * 0.5f;
    const float halfBase = wheelBase * 0.5f;
    const btVector3 down(0, -1, 0), axle(-1, 0, 0);
    const float x[4] = {-halfTrack, halfTrack, -halfTrack, halfTrack};
    const float z[4] = {halfBase, halfBase, -halfBase, -halfBase};
    for (int i = 0; i < 4; ++i) {
        btWheelInfo& w = vehicle_->addWheel(btVector3(x[i], connectionHeight, z[i]), down, axle,
                                            suspensionRest, wheelRadius, tuning, i < 2);
        w.m_suspensionStiffness = suspensionStiffness;
        w.m_wheelsDampingRelaxation = dampingRelaxation;
        w.m_wheelsDampingCompression = dampingCompression;
        w.m_frictionSlip = frictionSlip;
        w.m_rollInfluence = isBike ? 0.f : rollInfluence;
    }
    vehicle_->resetSuspension();
    wheelInputSet_ = false;
    chassis_ = body;
    world.bullet().addAction(vehicle_.get());
    added_ = true;
    return true;
}

void VehiclePhysics::Remove() {
    if (vehicle_ && added_) {
        if (auto* world = gameObject().engine().FindService<physics::PhysicsWorld>()) {
            world->bullet().removeAction(vehicle_.get());
        }
    }
    added_ = false;
    // The vehicle holds a raw pointer to the ray caster, so it goes first.
    vehicle_.reset();
    rays_.reset();
    chassis_ = nullptr;
}

void VehiclePhysics::Wake() {
    if (auto* rb = GetComponent<physics::Rigidbody>(); rb && rb->bulletBody() && rb->inWorld()) {
        if (!rb->bulletBody()->isActive()) rb->bulletBody()->activate(true);
    }
}

bool VehiclePhysics::asleep() const {
    auto* body = static_cast<const btRigidBody*>(chassis_);
    return vehicle_ && body && !body->isActive();
}

void VehiclePhysics::OnEnable() {
    Build();
}

void VehiclePhysics::OnDisable() {
    Remove();
    throttle_ = brake_ = steer_ = 0.f;
    steering_ = 0.f;
}

void VehiclePhysics::OnFixedStep() {
    auto* rb = GetComponent<physics::Rigidbody>();
    if (!rb || !rb->inWorld()) {
        Remove();
        return;
    }
    if (!Build()) return;
    const float dt = static_cast<float>(gameObject().engine().Time().fixedDeltaTime());
    const float speed = speedKmh();

    // Steering eases toward the input and narrows with speed, as a driver's
    // hands do.
    const float limit = glm::radians(maxSteerAngle) / (1.f + std::abs(speed) / 60.f);
    const float want = steer_ * limit;
    const float step = steerSpeed * dt;
    const float turn = std::clamp(want - steering_, -step, step);
    steering_ += turn;
    // Throttle or a turning wheel wakes a sleeping car; a held brake does not.
    if (throttle_ != 0.f || turn != 0.f) Wake();

    float engine = 0.f;
    float brakeForce = brake_ * maxBrakeForce;
    if (throttle_ > 0.f) {
        if (speed < -1.f) {
            brakeForce = std::max(brakeForce, throttle_ * maxBrakeForce);
        } else if (speed < maxSpeedKmh) {
            engine = throttle_ * maxEngineForce;
        }
    } else if (throttle_ < 0.f) {
        if (speed > 1.f) {
            brakeForce = std::max(brakeForce, -throttle_ * maxBrakeForce);
        } else if (-speed < maxReverseKmh) {
            engine = throttle_ * maxEngineForce * 0.6f;
        }
    } else if (brake_ <= 0.f) {
        // Rolling resistance: a car left alone slows down and stops.
        brakeForce = maxBrakeForce * 0.05f;
    }
    const float rearBrake = handbrake_ ? std::max(brakeForce, maxBrakeForce) : brakeForce;
    const std::array<std::uint32_t, 4> input{
        std::bit_cast<std::uint32_t>(steering_), std::bit_cast<std::uint32_t>(engine),
        std::bit_cast<std::uint32_t>(brakeForce), std::bit_cast<std::uint32_t>(rearBrake)};
    if (wheelInputSet_ && input == wheelInput_) return;
    wheelInput_ = input;
    wheelInputSet_ = true;
    for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
        const bool front = i < 2;
        vehicle_->setSteeringValue(front ? steering_ : 0.f, i);
        vehicle_->applyEngineForce(front ? 0.f : engine, i);
        vehicle_->setBrake(front ? brakeForce : rearBrake, i);
    }
}

}  // namespace packages
