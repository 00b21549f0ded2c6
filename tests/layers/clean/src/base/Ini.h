#pragma once
#include "platform/forms/Timer.h"
#include "link/Stato.h"
