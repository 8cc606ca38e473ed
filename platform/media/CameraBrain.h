#pragma once

#include "platform/engine/Component.h"

namespace media {

class VirtualCamera;

// Sits on the real camera and shows the live virtual camera through it,
// after everything has moved for the frame.
class CameraBrain : public engine::Component {
  public:
    // The highest-priority enabled virtual camera on an active object; on a
    // tie, the one enabled last. None when there is none.
    VirtualCamera* activeVirtualCamera() const;

  protected:
    void OnAfterFrame() override;

  private:
    bool reportedNoCamera_ = false;
};

}  // namespace media
