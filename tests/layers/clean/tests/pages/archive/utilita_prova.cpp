#include "pages/archive/Utilita.h"
#include "support/link/BancoLinea.h"
