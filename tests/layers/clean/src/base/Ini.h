#pragma once
#include "platform/forms/Timer.h"
#include "link/Ponte.h"
#include <platform/system/Clock.h>
