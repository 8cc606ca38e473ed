/*
 * Picks the winning virtual camera from the LiveCameras service after each frame and copies its
 * pose and lens to this object. The choice is made afresh each time and nothing is blended, so a
 * change of priority shows as a cut.
 */
#include "platform/media/CameraBrain.h"

#include "platform/engine/Engine.h"
#include "platform/media/Camera.h"
#include "platform/media/LiveCameras.h"
#include "platform/media/VirtualCamera.h"

namespace media {

VirtualCamera* CameraBrain::activeVirtualCamera() const {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* candidate : gameObject().engine().Service<LiveCameras>().cameras()) {
        // The list's order does not count: of two cameras at priority 10 with enable orders 3 and
        // 7, the second wins wherever it stands.
        if (!best || candidate->priority > best->priority ||
            (candidate->priority == best->priority &&
             candidate->enableOrder() > best->enableOrder())) {
            best = candidate;
        }
    }
    return best;
}

void CameraBrain::OnAfterFrame() {
    VirtualCamera* live = activeVirtualCamera();
    if (!live) return;
    live->UpdatePose();
    transform().SetPosition(live->transform().position());
    transform().SetRotation(live->transform().rotation());
    // Only the lens needs a Camera; the pose has been copied by now.
    Camera* camera = GetComponent<Camera>();
    if (!camera) {
        // Once is enough to find the mistake; every frame would drown the log.
        if (!reportedNoCamera_) {
            engine::Log::Error("CameraBrain on '" + name() + "' has no Camera to drive");
            reportedNoCamera_ = true;
        }
        return;
    }
    camera->SetFieldOfView(live->fieldOfView);
    camera->SetNearClipPlane(live->nearClipPlane);
    camera->SetFarClipPlane(live->farClipPlane);
}

}  // namespace media
