#include "base/Ini.h"
#include "link/Stato.h"
#include "support/base/Cartella.h"
