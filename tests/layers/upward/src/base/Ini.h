#pragma once
#include "shell/Menu.h"
#include <platform/forms/Timer.h>
