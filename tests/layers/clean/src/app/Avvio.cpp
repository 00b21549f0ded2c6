#include "shell/Stato.h"
