#pragma once

#include "game/world/CameraViewSetting.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/media/Animator.h"
#include "platform/media/VirtualCamera.h"
#include "platform/packages/character/ShooterMeleeInput.h"
#include "platform/packages/vehicles/AIVehicle.h"
#include "platform/packages/vehicles/VehiclePhysics.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"

class CarComponents;
class BikeComponents;

enum class PlayerCarStatus {
    Idle = 0,
    OpenDoor = 1,
    inCar = 2,
    RollDoor = 3,
    Sit = 4,
    OutCar = 5,
    CloseDoor = 6
};
enum class PlayerBikeStatus { Idle = 0, GettingOn = 1, Sit = 2, GettingOff = 3 };

// On the player: takes the cars and bikes that carry car or bike components
// and leaves them again, each a chain of short tweens and animation steps;
// the vehicle key (F) starts getting in from a get-in trigger and getting out
// while seated.
class DriveVehicle : public engine::Component {
  public:
    struct CharacterComponents {
        engine::Ref<ui::CanvasGroup> VehicleControls;
        engine::Ref<ui::CanvasGroup> CharacterControls;
        engine::Ref<media::VirtualCamera> CharacterCamera;
        engine::Ref<media::VirtualCamera> VehicleCamera;
        engine::Ref<physics::Rigidbody> myRigidbody;
        engine::Ref<physics::Collider> myCollider;
        engine::Ref<packages::ShooterMeleeInput> m_CharacterInput;
    };

    static DriveVehicle* Instance();

    engine::Ref<engine::GameObject> getInVehicle;
    CharacterComponents characterComponents;
    PlayerCarStatus playerCarStatus = PlayerCarStatus::Idle;
    PlayerBikeStatus playerBikeStatus = PlayerBikeStatus::Idle;
    engine::Ref<media::Animator> m_Animator;
    engine::Ref<CarComponents> carComponents;
    engine::Ref<BikeComponents> bikeComponents;
    CameraViewSetting CameraSettings;
    engine::Ref<packages::AIVehicle> m_AIVehicle;
    engine::Ref<packages::VehiclePhysics> m_VehicleControl;
    engine::Ref<engine::GameObject> handleTrigger;
    engine::Ref<engine::GameObject> door;
    engine::Ref<engine::GameObject> sitPoint;
    engine::Ref<engine::GameObject> FollowlookAtTarget;

    void GetinCar();
    void GetinBike();
    void GetOutFromCar();
    void GetOutFromBike();
    void AdjustCameraProperties();
    void ComponentsStatus(bool active);
    void setControls(bool Status);

    // The vehicle the player sits in or is getting into or out of; none on foot.
    engine::GameObject* CurrentVehicle() const;

    void OnTriggerStay(engine::GameObject& other) override;
    void OnTriggerExit(engine::GameObject& other) override;

  protected:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

  private:
    static inline engine::Ref<DriveVehicle> instance;
    bool KeyPressedThisFrame();
    void TryGetIn();
    void PlayDrive(const char* state);
    void Then(tween::Tween& t, void (DriveVehicle::*next)());
    void CarIdleDone();
    void CarOpenDoorDone();
    void CarInCarTurned();
    void CarSeated();
    void CarRollDoorDone();
    void CarOutDoorOpen();
    void CarOutMoved();
    void CarCloseDoorDone();
    void BikeIdleDone();
    void BikeOnDone();
    void BikeOffDone();
    void PassDrivingInput();

    long long keyFrame_ = -1;                     // the frame whose key press was read
    bool keyPressed_ = false;                     // what it read
    engine::Ref<engine::GameObject> standingIn_;  // the get-in trigger last stayed in
    long long stayFrame_ = -1;
};
