#include "platform/media/MeshRenderer.h"
