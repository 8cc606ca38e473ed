#pragma once

#include "platform/engine/Component.h"

// Sits in the gameplay scene beside the HUD; it has no behaviour of its own.
class TutorialManager : public engine::Component {};
