#pragma once
#include "link/Trama.h"
#include "platform/system/Clock.h"
