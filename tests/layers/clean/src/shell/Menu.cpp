#include "link/Trama.h"
#include "shell/Stato.h"
#include "../link/Trama.h"
#include "Stato.h"
