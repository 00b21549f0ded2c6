#include "shell/Menu.h"
