#pragma once
#include "shell/Menu.h"
#include <platform/forms/Timer.h>
#include "link/Stato.h"
