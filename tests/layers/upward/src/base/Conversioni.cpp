#include <QString>
#include <shell/Menu.h>
#include <link/Ponte.h>
#include "link/Ponte.h"
#include "../platform/system/Clock.h"
