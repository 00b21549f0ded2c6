#include "app/Avvio.h"
