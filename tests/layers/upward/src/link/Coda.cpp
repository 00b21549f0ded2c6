#include "Trama.h"
#include "../shell/Menu.h"
#include "platform/system/Clock.h"
