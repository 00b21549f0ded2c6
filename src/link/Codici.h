// Request codes: the tag each queued request carries into CodiceAtteso, so
// that reply handlers and the time-out handling know what a reply means.
// Each window owns a range of its own; these are the ones several libraries
// share. Add a flow's codes here when another library must name them.
#pragma once
#include <cstdint>

namespace cadrix::codice {

inline constexpr int16_t Nessuno = -1;              // nothing awaited (cyclic polling)
inline constexpr int16_t Identificazione = 1;       // 0x1A 0x80 after a fast initialisation
inline constexpr int16_t Collegamento = 2;          // the other link-level request
inline constexpr int16_t FineComunicazione = 20;    // StopCommunication

// Flows that reset the ECU or drop the link as one of their steps and go on
// after the new link set-up.
inline constexpr int16_t ProgrammazioneAccesso = 100;  // TaraturaA: seed before programming
inline constexpr int16_t ProgrammazioneFine = 126;     // TaraturaA: ECU back after programming
inline constexpr int16_t CaricatoreAccesso = 160;      // loader update: seed
inline constexpr int16_t CaricatoreRipresa = 168;      // loader update: after its reset
inline constexpr int16_t SalvataggioAccesso = 600;     // SalvaCDX: seed before programming
inline constexpr int16_t SalvataggioFine = 626;        // SalvaCDX: ECU back after programming
inline constexpr int16_t GuidatoAccesso = 800;         // InizioTunnel: seed
inline constexpr int16_t GuidatoLettura = 826;         // InizioTunnel: read the new calibration
inline constexpr int16_t Reset1020 = 1020;             // ECU-reset steps
inline constexpr int16_t Reset1035 = 1035;
inline constexpr int16_t Reset1040 = 1040;
inline constexpr int16_t Reset1050 = 1050;
inline constexpr int16_t Reset1060 = 1060;
inline constexpr int16_t Reset1070 = 1070;
inline constexpr int16_t Reset1080 = 1080;
inline constexpr int16_t Reset1100 = 1100;
inline constexpr int16_t CancellazioneAccesso = 1500;  // CancECU: seed before the erase
inline constexpr int16_t CancellazioneFine = 1511;     // CancECU: ECU back after the erase

// Memory read into the working image.
inline constexpr int16_t LetturaMemoriaPrimo = 240;   // LeggoCdx's range
inline constexpr int16_t LetturaMemoriaUltimo = 249;
inline constexpr int16_t LetturaMemoriaGuidata = 847;  // after the guided session's programming

// The live-data window.
inline constexpr int16_t CommutazioneDatiLive = 1300;  // changeover command 0x3B 0xCE
inline constexpr int16_t LetturaOBDDatiLive = 1305;    // the OBD reads of its opening

}  // namespace cadrix::codice
