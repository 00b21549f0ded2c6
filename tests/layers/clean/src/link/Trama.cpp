#include "link/Trama.h"
#include "base/Ini.h"
#include "shell/Stato.h"
#include "generated_elsewhere.h"
