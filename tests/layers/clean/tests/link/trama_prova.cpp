#include "link/Trama.h"
#include "support/link/BancoLinea.h"
