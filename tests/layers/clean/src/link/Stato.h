#pragma once
#include "base/Ini.h"
