#pragma once
#include "link/Stato.h"
