#pragma once
#include "link/Trama.h"
