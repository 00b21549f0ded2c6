#include "link/Trama.h"
#include "shell/Menu.h"
