#include "Trama.h"
#include "../shell/Menu.h"
