#pragma once
#include "link/Trama.h"
#include "Trama.h"
