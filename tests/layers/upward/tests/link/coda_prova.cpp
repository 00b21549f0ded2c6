#include "link/Trama.h"
#include "support/app/Banco.h"
