// The download replies of the programming chains: 0x74 (RequestDownload)
// opens the file and sends its first line, 0x76 (TransferData) the next ones
// and, at the end, the second file's download or the transfer exit, 0x77 the
// check routine. Each acts only on the codes of its steps.
#pragma once
#include "link/Risposta.h"

#include <cstdint>

namespace cadrix {

void RicevoRichiestaDownload(const Risposta& risposta);
void RicevoTrasferimentoDati(const Risposta& risposta);
void RicevoFineTrasferimento(const Risposta& risposta);

// The file being sent closed (NumeroFileProgrammazione -1); nothing when none is open.
void ChiudoFileProgrammazione();

// Languages texts of section SEGNALAZIONI, with "Fxx" replaced by the
// calibration-file kind when `estensione` is set.
QString TestoSegnalazione(const char* chiave, bool estensione = false);

}  // namespace cadrix
