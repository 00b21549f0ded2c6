#include "link/Trama.h"
#include "shell/Stato.h"
