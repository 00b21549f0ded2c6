#pragma once
#include "pages/comune/Pagina.h"
