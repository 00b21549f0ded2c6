#include "pages/archive/Utilita.h"
#include "shell/Menu.h"
#include "support/app/Banco.h"
