#include "link/Trama.h"
#include "shell/Menu.h"
#include "base/Ini.h"
