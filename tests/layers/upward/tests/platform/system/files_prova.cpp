#include "platform/forms/Timer.h"
