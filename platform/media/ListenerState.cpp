#include "platform/media/ListenerState.h"
