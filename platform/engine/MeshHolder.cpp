#include "platform/engine/MeshHolder.h"
