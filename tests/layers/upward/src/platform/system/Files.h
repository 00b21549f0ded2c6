#pragma once
#include "platform/forms/Timer.h"
#include "../forms/Timer.h"
#include "Clock.h"
