#pragma once
#include "platform/forms/Timer.h"
