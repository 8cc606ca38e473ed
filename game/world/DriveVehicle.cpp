/*
 * Moves the player from walking to driving and back. OnTriggerStay remembers the trigger the
 * player stands in; TryGetIn copies the vehicle's parts into the fields and starts GetinCar or
 * GetinBike. These act on the current status and start a tween, whose callback sets the next
 * status and calls them again, until Sit ends the way in. GetOutFromCar and GetOutFromBike set the
 * next status by hand to start the way out, which ends in Idle. The status must be changed before
 * the step function is called, since it alone chooses the step.
 */
#include "game/world/DriveVehicle.h"

#include "game/world/BikeComponents.h"
#include "game/world/CarComponents.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneInstance.h"
#include "platform/media/AudioSource.h"
#include "platform/packages/VirtualAxes.h"
#include "platform/packages/VirtualKeys.h"
#include "platform/tween/Factories.h"

namespace {

constexpr int kDriveLayer = 8;

// A local rotation, the shortest way, from wherever it stands when the
// tween starts.
tween::Tween LocalRotate(engine::Transform& t, glm::vec3 euler, float duration) {
    // Shared because the two lambdas each hold their own copy: the first stores the start rotation
    // when the tween begins, the second blends from it. At p = 0.5 the target is halfway between
    // the two rotations.
    auto from = std::make_shared<glm::quat>();
    glm::quat to = engine::Transform::FromEuler(euler);
    engine::Transform* target = &t;
    return tween::Tween::Progress(
               [target, from] { *from = target->localRotation(); },
               [target, from, to](float p) { target->SetLocalRotation(glm::slerp(*from, to, p)); },
               duration)
        .SetTarget(&t.gameObject());
}

// A missing object gives the world origin, so handleTrigger and sitPoint have to be set for the
// tweens to end at the vehicle.
glm::vec3 Pos(const engine::Ref<engine::GameObject>& o) {
    return o ? o->transform().position() : glm::vec3(0.f);
}
glm::vec3 Euler(const engine::Ref<engine::GameObject>& o) {
    return o ? o->transform().eulerAngles() : glm::vec3(0.f);
}

void PlaySound(const engine::Ref<packages::VehiclePhysics>& vehicle, bool open) {
    if (packages::VehiclePhysics* v = vehicle.get()) {
        if (media::AudioSource* s = (open ? v->doorOpenSound : v->doorCloseSound).get()) s->Play();
    }
}

}  // namespace

DriveVehicle* DriveVehicle::Instance() {
    return engine::FindInstance(instance);
}

void DriveVehicle::OnCreate() {
    if (!instance) instance = this;
}

void DriveVehicle::OnStart() {
    m_Animator = GetComponent<media::Animator>();
}

engine::GameObject* DriveVehicle::CurrentVehicle() const {
    // FollowlookAtTarget is not cleared on getting out, so the statuses have to be asked first.
    if (playerCarStatus == PlayerCarStatus::Idle && playerBikeStatus == PlayerBikeStatus::Idle)
        return nullptr;
    return FollowlookAtTarget.get();
}

bool DriveVehicle::KeyPressedThisFrame() {
    // Read once per frame: several physics steps of one frame all see the
    // same press, and only one of them may act on it.
    engine::Engine& e = gameObject().engine();
    if (keyFrame_ != e.Time().frameCount()) {
        keyFrame_ = e.Time().frameCount();
        keyPressed_ = e.Service<packages::VirtualKeys>().GetKeyDown("F");
    }
    // Stays true for the rest of the frame, so callers must also look at the status before acting.
    return keyPressed_;
}

void DriveVehicle::PlayDrive(const char* state) {
    if (media::Animator* a = m_Animator.get()) a->Play(state, kDriveLayer, 0.f);
}

void DriveVehicle::OnTriggerStay(engine::GameObject& other) {
    if (other.tag() != "HandleTrigger") return;
    if (engine::GameObject* button = getInVehicle.get()) button->SetActive(true);
    standingIn_ = &other;
    stayFrame_ = gameObject().engine().Time().frameCount();
}

void DriveVehicle::TryGetIn() {
    // The touch controls deliver the key after the physics steps of a frame,
    // so the trigger the player stood in during the last steps is acted on
    // here, once per frame.
    engine::Engine& e = gameObject().engine();
    engine::GameObject* trigger = standingIn_.get();
    // Up to three frames may pass since the last contact: with the trigger last touched in frame
    // 100, a press in frame 103 still counts and one in 104 does not.
    if (!trigger || e.Time().frameCount() - stayFrame_ > 3) return;
    if (!KeyPressedThisFrame()) return;
    // One chain at a time: nothing starts while either chain runs.
    if (playerCarStatus != PlayerCarStatus::Idle || playerBikeStatus != PlayerBikeStatus::Idle)
        return;
    standingIn_.reset();
    if (auto* car = trigger->GetComponentInParent<CarComponents>()) {
        // The fields are filled before GetinCar, because its later steps read them long after this
        // call has ended. AdjustCameraProperties likewise needs the target and CameraSettings in
        // place.
        carComponents = car;
        FollowlookAtTarget = &car->gameObject();
        CameraSettings = car->cameraViewSetting;
        m_AIVehicle = car->GetComponent<packages::AIVehicle>();
        m_VehicleControl = car->GetComponent<packages::VehiclePhysics>();
        door = car->door.get();
        handleTrigger = car->handleTrigger.get();
        sitPoint = car->sitPoint.get();
        GetinCar();
        AdjustCameraProperties();
        return;
    }
    if (auto* bike = trigger->GetComponentInParent<BikeComponents>()) {
        bikeComponents = bike;
        FollowlookAtTarget = &bike->gameObject();
        CameraSettings = bike->cameraViewSetting;
        m_AIVehicle = bike->GetComponent<packages::AIVehicle>();
        handleTrigger = bike->handleTrigger.get();
        sitPoint = bike->sitPoint.get();
        GetinBike();
        AdjustCameraProperties();
    }
}

void DriveVehicle::OnTriggerExit(engine::GameObject& other) {
    if (other.tag() != "HandleTrigger") return;
    // Of two overlapping triggers, leaving one must not forget the other. The button goes off in
    // either case, and the next OnTriggerStay shows it again.
    if (standingIn_.get() == &other) standingIn_.reset();
    if (engine::GameObject* button = getInVehicle.get()) button->SetActive(false);
}

void DriveVehicle::OnFrame() {
    // Taken before TryGetIn so that a frame which begins on foot can only get in; the key still
    // reads as pressed afterwards and must not also get the player out.
    bool wasIdle =
        playerCarStatus == PlayerCarStatus::Idle && playerBikeStatus == PlayerBikeStatus::Idle;
    TryGetIn();
    if (wasIdle) {
        PassDrivingInput();
        return;
    }
    if (playerBikeStatus == PlayerBikeStatus::Sit && KeyPressedThisFrame()) {
        GetOutFromBike();
    } else if (playerCarStatus == PlayerCarStatus::Sit && KeyPressedThisFrame()) {
        GetOutFromCar();
    }
    // Comes after the key is handled: a press that starts getting out has already changed the
    // status, so no input is passed in that frame.
    PassDrivingInput();
}

void DriveVehicle::PassDrivingInput() {
    // The driving controls: pedals and wheel of the touch screen go to the
    // vehicle while the player sits in it.
    packages::AIVehicle* ai = m_AIVehicle.get();
    bool seated =
        playerCarStatus == PlayerCarStatus::Sit || playerBikeStatus == PlayerBikeStatus::Sit;
    // The player's status and the vehicle's must both agree, so the pedals do nothing during the
    // steps in and out.
    if (!ai || !seated || ai->status() != packages::AIVehicle::kPlayerDriving) return;
    engine::Engine& e = gameObject().engine();
    auto& axes = e.Service<packages::VirtualAxes>();
    float brake = e.Service<packages::VirtualKeys>().GetKey("Brake") ? 1.f : 0.f;
    ai->SetPlayerInput(axes.GetAxis("Vertical"), brake, axes.GetAxis("Horizontal"));
}

void DriveVehicle::AdjustCameraProperties() {
    media::VirtualCamera* cam = characterComponents.VehicleCamera.get();
    if (!cam) return;
    cam->lookAt = FollowlookAtTarget.get();
    cam->follow = FollowlookAtTarget.get();
    cam->fieldOfView = CameraSettings.FieldOfView;
    cam->followOffset = CameraSettings.FollowOffset;
    cam->aimOffset = CameraSettings.Aim;
}

void DriveVehicle::setControls(bool Status) {
    if (ui::CanvasGroup* v = characterComponents.VehicleControls.get())
        v->gameObject().SetActive(!Status);
    if (ui::CanvasGroup* c = characterComponents.CharacterControls.get())
        c->gameObject().SetActive(Status);
}

// Swaps between walking (true) and driving (false). For driving, the body becomes kinematic and
// the collider goes off, so physics does not push against the tweens that carry the player to the
// seat.
void DriveVehicle::ComponentsStatus(bool active) {
    setControls(active);
    CharacterComponents& c = characterComponents;
    if (c.CharacterCamera) c.CharacterCamera->SetEnabled(active);
    if (c.VehicleCamera) c.VehicleCamera->SetEnabled(!active);
    if (c.m_CharacterInput) c.m_CharacterInput->SetEnabled(active);
    if (c.myRigidbody) c.myRigidbody->SetKinematic(!active);
    if (c.myCollider) c.myCollider->SetEnabled(active);
}

void DriveVehicle::Then(tween::Tween& t, void (DriveVehicle::*next)()) {
    // The callback holds a Ref rather than a bare this, so it does nothing if the component is
    // gone when the tween ends.
    engine::Ref<DriveVehicle> self(this);
    t.OnComplete([self, next] {
        if (DriveVehicle* d = self.get()) (d->*next)();
    });
}

// ---- the car

void DriveVehicle::GetinCar() {
    engine::Transform& me = transform();
    // One step per status. The code that enters a status also writes its number to CarStatus, 1
    // for OpenDoor up to 6 for CloseDoor, so the enum values and the animator numbers have to stay
    // in step.
    switch (playerCarStatus) {
        case PlayerCarStatus::Idle: {
            if (engine::GameObject* seat = sitPoint.get()) me.SetParent(seat, true);
            ComponentsStatus(false);
            tween::Move(me, Pos(handleTrigger), 0.25f);
            // The move takes 0.25 seconds and the turn 0.5, so the next step hangs on the turn and
            // starts with the player already in place.
            tween::Tween t = tween::Rotate(me, Euler(handleTrigger), 0.5f);
            Then(t, &DriveVehicle::CarIdleDone);
            break;
        }
        case PlayerCarStatus::OpenDoor: {
            // Without a door there is no tween to wait for, so the chain goes on by a direct call.
            if (!door) {
                CarOpenDoorDone();
                break;
            }
            tween::Tween t = LocalRotate(door->transform(), glm::vec3(0.f, 45.f, 0.f), 0.25f);
            Then(t, &DriveVehicle::CarOpenDoorDone);
            break;
        }
        case PlayerCarStatus::inCar: {
            if (CarComponents* car = carComponents.get()) car->RemoveDriver(false);
            tween::Tween t = LocalRotate(me, glm::vec3(0.f), 0.25f);
            Then(t, &DriveVehicle::CarInCarTurned);
            break;
        }
        case PlayerCarStatus::RollDoor: {
            if (CarComponents* car = carComponents.get()) car->GettingInCar.Invoke();
            if (!door) {
                CarRollDoorDone();
                break;
            }
            tween::Tween t = LocalRotate(door->transform(), glm::vec3(0.f), 0.25f);
            Then(t, &DriveVehicle::CarRollDoorDone);
            break;
        }
        case PlayerCarStatus::Sit:
            if (characterComponents.VehicleCamera)
                characterComponents.VehicleCamera->SetEnabled(true);
            // From this status on PassDrivingInput lets the controls through. No tween follows:
            // the chain rests here until GetOutFromCar.
            if (packages::AIVehicle* ai = m_AIVehicle.get())
                ai->SetStatus(packages::AIVehicle::kPlayerDriving);
            break;
        case PlayerCarStatus::OutCar: {
            if (CarComponents* car = carComponents.get()) car->GettingOutCar.Invoke();
            if (!door) {
                CarOutDoorOpen();
                break;
            }
            tween::Tween t = LocalRotate(door->transform(), glm::vec3(0.f, 45.f, 0.f), 0.25f);
            Then(t, &DriveVehicle::CarOutDoorOpen);
            break;
        }
        case PlayerCarStatus::CloseDoor: {
            // The view returns to the character while the door closes; the walking controls and
            // physics come back only in CarCloseDoorDone.
            if (characterComponents.CharacterCamera)
                characterComponents.CharacterCamera->SetEnabled(true);
            if (characterComponents.VehicleCamera)
                characterComponents.VehicleCamera->SetEnabled(false);
            if (m_Animator) m_Animator->SetBool("DriveCar", false);
            if (!door) {
                CarCloseDoorDone();
                break;
            }
            tween::Tween t = LocalRotate(door->transform(), glm::vec3(0.f), 0.25f);
            Then(t, &DriveVehicle::CarCloseDoorDone);
            break;
        }
    }
}

void DriveVehicle::CarIdleDone() {
    if (m_Animator) {
        m_Animator->SetFloat("CarStatus", 1.f);
        m_Animator->SetBool("DriveCar", true);
    }
    PlayDrive("Drive Car");
    PlaySound(m_VehicleControl, true);
    playerCarStatus = PlayerCarStatus::OpenDoor;
    GetinCar();
}

void DriveVehicle::CarOpenDoorDone() {
    if (m_Animator) m_Animator->SetFloat("CarStatus", 2.f);
    playerCarStatus = PlayerCarStatus::inCar;
    PlayDrive("Drive Car");
    GetinCar();
}

void DriveVehicle::CarInCarTurned() {
    // The turn ends at 0.5 seconds and starts the door, while the move runs on to 0.7. The door
    // takes 0.25, so it shuts at 0.75, just after the player has reached the seat.
    tween::Move(transform(), Pos(sitPoint), 0.7f);
    tween::Tween t = tween::Rotate(transform(), Euler(sitPoint), 0.5f);
    Then(t, &DriveVehicle::CarSeated);
}

void DriveVehicle::CarSeated() {
    if (m_Animator) m_Animator->SetFloat("CarStatus", 3.f);
    PlayDrive("Drive Car");
    playerCarStatus = PlayerCarStatus::RollDoor;
    GetinCar();
}

void DriveVehicle::CarRollDoorDone() {
    if (m_Animator) m_Animator->SetFloat("CarStatus", 4.f);
    PlayDrive("Drive Car");
    PlaySound(m_VehicleControl, false);
    playerCarStatus = PlayerCarStatus::Sit;
    GetinCar();
}

void DriveVehicle::CarOutDoorOpen() {
    tween::Move(transform(), Pos(handleTrigger), 0.25f);
    tween::Tween t = tween::Rotate(transform(), Euler(handleTrigger), 0.5f);
    Then(t, &DriveVehicle::CarOutMoved);
}

void DriveVehicle::CarOutMoved() {
    if (m_Animator) m_Animator->SetFloat("CarStatus", 6.f);
    PlayDrive("Drive Car");
    playerCarStatus = PlayerCarStatus::CloseDoor;
    GetinCar();
}

void DriveVehicle::CarCloseDoorDone() {
    // Unparented first, so the car no longer carries the player when ComponentsStatus(true) gives
    // the body back to physics.
    transform().SetParent(nullptr, true);
    ComponentsStatus(true);
    PlaySound(m_VehicleControl, false);
    // Keeps only the heading: leaving a car on a slope with angles (10, 90, 5) gives (0, 90, 0),
    // so the player stands upright.
    transform().SetEulerAngles(glm::vec3(0.f, transform().eulerAngles().y, 0.f));
    // GetinCar is not called here, because in Idle it would start getting in again.
    playerCarStatus = PlayerCarStatus::Idle;
}

void DriveVehicle::GetOutFromCar() {
    if (engine::GameObject* button = getInVehicle.get()) button->SetActive(false);
    if (m_Animator) m_Animator->SetFloat("CarStatus", 5.f);
    PlayDrive("Drive Car");
    if (packages::AIVehicle* ai = m_AIVehicle.get())
        ai->SetStatus(packages::AIVehicle::kEmptyEngineOn);
    PlaySound(m_VehicleControl, true);
    // Set before GetinCar, which would otherwise run the Sit step and put the vehicle back under
    // player driving.
    playerCarStatus = PlayerCarStatus::OutCar;
    GetinCar();
}

// ---- the bike

void DriveVehicle::GetinBike() {
    engine::Transform& me = transform();
    // The same scheme as GetinCar without the door steps; BikeStatus runs from 1 for GettingOn to
    // 3 for GettingOff.
    switch (playerBikeStatus) {
        case PlayerBikeStatus::Idle: {
            if (engine::GameObject* seat = sitPoint.get()) me.SetParent(seat, true);
            ComponentsStatus(false);
            tween::Move(me, Pos(handleTrigger), 0.25f);
            tween::Tween t = tween::Rotate(me, Euler(handleTrigger), 0.5f);
            Then(t, &DriveVehicle::BikeIdleDone);
            break;
        }
        case PlayerBikeStatus::GettingOn: {
            if (BikeComponents* bike = bikeComponents.get()) bike->RemoveBiker(false);
            tween::Move(me, Pos(sitPoint), 0.7f);
            tween::Tween t = tween::Rotate(me, Euler(sitPoint), 0.5f);
            Then(t, &DriveVehicle::BikeOnDone);
            break;
        }
        case PlayerBikeStatus::Sit:
            if (characterComponents.CharacterCamera)
                characterComponents.CharacterCamera->SetEnabled(false);
            if (characterComponents.VehicleCamera)
                characterComponents.VehicleCamera->SetEnabled(true);
            if (packages::AIVehicle* ai = m_AIVehicle.get())
                ai->SetStatus(packages::AIVehicle::kPlayerDriving);
            break;
        case PlayerBikeStatus::GettingOff: {
            // The cameras switch at the start of getting off, but the walking controls and
            // collider wait for BikeOffDone, so the player does not walk away in the middle of the
            // tween.
            if (characterComponents.CharacterCamera)
                characterComponents.CharacterCamera->SetEnabled(true);
            if (characterComponents.VehicleCamera)
                characterComponents.VehicleCamera->SetEnabled(false);
            tween::Move(me, Pos(handleTrigger), 0.25f);
            tween::Tween t = tween::Rotate(me, Euler(handleTrigger), 0.5f);
            if (m_Animator) m_Animator->SetBool("DriveBike", false);
            Then(t, &DriveVehicle::BikeOffDone);
            break;
        }
    }
}

void DriveVehicle::BikeIdleDone() {
    if (m_Animator) {
        m_Animator->SetFloat("BikeStatus", 1.f);
        m_Animator->SetBool("DriveBike", true);
    }
    PlayDrive("Drive Bike");
    playerBikeStatus = PlayerBikeStatus::GettingOn;
    GetinBike();
}

void DriveVehicle::BikeOnDone() {
    if (m_Animator) m_Animator->SetFloat("BikeStatus", 2.f);
    PlayDrive("Drive Bike");
    playerBikeStatus = PlayerBikeStatus::Sit;
    GetinBike();
}

void DriveVehicle::BikeOffDone() {
    // Same order as after the car: off the bike first, then controls and physics, then upright,
    // and Idle last.
    transform().SetParent(nullptr, true);
    ComponentsStatus(true);
    transform().SetEulerAngles(glm::vec3(0.f, transform().eulerAngles().y, 0.f));
    playerBikeStatus = PlayerBikeStatus::Idle;
}

void DriveVehicle::GetOutFromBike() {
    if (engine::GameObject* button = getInVehicle.get()) button->SetActive(false);
    if (m_Animator) m_Animator->SetFloat("BikeStatus", 3.f);
    PlayDrive("Drive Bike");
    if (packages::AIVehicle* ai = m_AIVehicle.get())
        ai->SetStatus(packages::AIVehicle::kEmptyEngineOn);
    playerBikeStatus = PlayerBikeStatus::GettingOff;
    GetinBike();
}
