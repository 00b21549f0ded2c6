// Shared state of the vehicle OBD data: the PID catalogue and the OBD flow of
// the live-data pages (the 54 display records are in livedata/Stato.h).
#pragma once
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

#include "base/Azzeramento.h"
#include "livedata/Stato.h"

namespace cadrix {

inline constexpr int kPIDRichiesti = 16;

inline constexpr int kPIDTabella = 91;  // PIDs 0x00..0x5A

// One PID of the catalogue: flags -1 true, 0 false.
struct RecordPID {
    int16_t Gestito = 0;
    int16_t Supportato = 0;
    int16_t IndiceValore = -1;  // display slot, -1 none
    int16_t ReqDefault = 0;
};

// A list of requested PIDs.
struct ListaPID {
    std::array<uint8_t, kPIDRichiesti> PID{};
    int16_t Numero = 0;
};

struct StatoOBD {
    int16_t NumeroValoriOBDVisualizzati = 0;
    int16_t NumeroValoriOBDDaVisualizzare = 0;
    uint8_t MassimoValoriOBD = 8;
    // The live-data window's OBD flow: -1 idle, 1 OBD link not ready, 2 reading
    // the configuring PIDs, 10 polling values.
    int16_t FaseOBD = -1;
    int16_t StatoOBDAccodato = -1;  // 1 while the link-status read waits in the cyclic list
    int16_t DatiOBDBloccati = 0;    // -1: the values are held back
    uint8_t ProtocolloOBDTrovato = 0;
    ListaPID PIDRichiestiLetti;
    ListaPID PIDRichiestiVisualizzazione;
    ListaPID PIDRichiestiProposti;
    std::array<RecordPID, kPIDTabella> TabellaPID{};
    uint16_t CorrettoriOBDRichiesti = 0;
    QByteArray ConfigurazioneE0Letta;
    // The ECU's polled list before a page wrote its own there: given back
    // when that page closes.
    ListaPID PIDDaRestituire;
    bool RestituzioneDovuta = false;
    // The OBD set-up page.
    int16_t OpzioniOLOBD = 0;       // record 190 as loaded
    bool DefaultApplicati = false;  // the default PIDs were applied
    bool ListaConfigurazione = false;  // the configuring PIDs stand in for the polled list on the ECU
    bool UscitaMostrata = false;       // the exit's last writes are what the page shows (Yes), not its revert
    bool ListeLette = false;        // the polled list was read since the page opened  // link type and MEMORY 6 bytes of the last good 0x61 0xE0  // bits 1, 2, 4, 8: fuel trims of slots 3..6 polled
    // Scaling of the decoded values.
    double RapportoEquivalenzaMassimo = 1.999;
    double PressioneCollettoreMassima = 25.5;
    double PortataAriaMassima = 65.535;
    double ScalaPressioneCarburante = 3.0;
};

inline StatoOBD OBD_;
CADRIX_RECORD_STATO(OBD_);

inline int16_t& NumeroValoriOBDVisualizzati = OBD_.NumeroValoriOBDVisualizzati;
inline int16_t& NumeroValoriOBDDaVisualizzare = OBD_.NumeroValoriOBDDaVisualizzare;
inline uint8_t& MassimoValoriOBD = OBD_.MassimoValoriOBD;
inline int16_t& FaseOBD = OBD_.FaseOBD;
inline int16_t& StatoOBDAccodato = OBD_.StatoOBDAccodato;
inline int16_t& DatiOBDBloccati = OBD_.DatiOBDBloccati;
inline uint8_t& ProtocolloOBDTrovato = OBD_.ProtocolloOBDTrovato;
inline ListaPID& PIDRichiestiLetti = OBD_.PIDRichiestiLetti;
inline ListaPID& PIDRichiestiVisualizzazione = OBD_.PIDRichiestiVisualizzazione;
inline ListaPID& PIDRichiestiProposti = OBD_.PIDRichiestiProposti;
inline auto& TabellaPID = OBD_.TabellaPID;
inline uint16_t& CorrettoriOBDRichiesti = OBD_.CorrettoriOBDRichiesti;

}  // namespace cadrix
