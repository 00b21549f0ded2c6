#include "link/Servizi.h"

namespace cadrix {

RecordServizi& Servizi() {
    static RecordServizi servizi;
    return servizi;
}

}  // namespace cadrix
