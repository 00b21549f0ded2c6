#include "support/app/Banco.h"
