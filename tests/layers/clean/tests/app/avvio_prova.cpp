#include "app/Avvio.h"
#include "support/app/Banco.h"
