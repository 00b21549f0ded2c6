// Shared state of the vehicle OBD data: the 54 display records and the OBD
// flow of the live-data pages.
#pragma once
#include <QString>
#include <array>
#include <cstdint>

#include "base/Azzeramento.h"

namespace cadrix {

inline constexpr int kSlotOBD = 54;     // display slots 0..53
inline constexpr int kPIDRichiesti = 16;

// One OBD display record.
struct RecordValoreOBD {
    int16_t Disponibile = 0;   // -1: the vehicle supports its PID
    QString Nome = QString(50, QLatin1Char(' '));
    QString Suggerimento;
    QString Unita = QString(10, QLatin1Char(' '));
    uint8_t PID = 0;           // 0 none
    uint8_t AsseTitolo = 0;
    int32_t Colore = 0;
    uint8_t ScalaFissa = 0;
    int16_t LineeGriglia = 0;
    int16_t Visualizzato = 0;  // -1 shown
    int16_t DaVisualizzare = 0;
    double Minimo = 0;
    double Massimo = 0;
    uint8_t StileA = 0;
    uint8_t StileB = 0;
    int16_t Graficabile = 0;
    QString Formato;
    QString Valore = QStringLiteral("--------");
};

// A list of requested PIDs.
struct ListaPID {
    std::array<uint8_t, kPIDRichiesti> PID{};
    int16_t Numero = 0;
};

struct StatoOBD {
    std::array<RecordValoreOBD, kSlotOBD> TabellaValoriOBD{};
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
    // Scaling of the decoded values.
    double RapportoEquivalenzaMassimo = 1.999;
    double PressioneCollettoreMassima = 25.5;
    double PortataAriaMassima = 65.535;
    double ScalaPressioneCarburante = 3.0;
};

inline StatoOBD OBD_;
CADRIX_RECORD_STATO(OBD_);

inline auto& TabellaValoriOBD = OBD_.TabellaValoriOBD;
inline int16_t& NumeroValoriOBDVisualizzati = OBD_.NumeroValoriOBDVisualizzati;
inline int16_t& NumeroValoriOBDDaVisualizzare = OBD_.NumeroValoriOBDDaVisualizzare;
inline uint8_t& MassimoValoriOBD = OBD_.MassimoValoriOBD;
inline int16_t& FaseOBD = OBD_.FaseOBD;
inline int16_t& StatoOBDAccodato = OBD_.StatoOBDAccodato;
inline int16_t& DatiOBDBloccati = OBD_.DatiOBDBloccati;
inline uint8_t& ProtocolloOBDTrovato = OBD_.ProtocolloOBDTrovato;
inline ListaPID& PIDRichiestiLetti = OBD_.PIDRichiestiLetti;
inline ListaPID& PIDRichiestiVisualizzazione = OBD_.PIDRichiestiVisualizzazione;

}  // namespace cadrix
