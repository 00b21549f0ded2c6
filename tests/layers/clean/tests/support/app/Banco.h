#pragma once
#include "shell/Stato.h"
#include "support/link/BancoLinea.h"
