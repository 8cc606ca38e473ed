#include "platform/ui/RectSize.h"
