#include "pages/guided/Registrazione.h"

#include "pages/guided/PagineSensori.h"

namespace cadrix {

void RegistroGuidata() { RegistroPagineSensori(); }

}  // namespace cadrix
