// State of the calibration pages of this folder, one record per page group.
#pragma once
#include <QString>
#include <cstdint>

#include "base/Azzeramento.h"

namespace cadrix {

// ---- The transients and releases page ----
struct StatoTranRil {
    // The OBD intake-air temperature: 0 not available, 1 available, 2 lost.
    int16_t StatoSegnaleTAria = 0;
    // End row and column of the user's selection in the advance map (-1 none).
    int32_t RigaSelezioneGriglia = -1;
    int32_t ColonnaSelezioneGriglia = -1;
    // The cell being edited in each grid (-1 none).
    int32_t CellaOLInModifica = -1;
    int32_t ColonnaGiriInModifica = -1;
    int32_t RigaMAPInModifica = -1;
    int32_t RigaAnticipiInModifica = -1;
    int32_t ColonnaAnticipiInModifica = -1;
    // The live record's external variator command (byte 45; -1 not sent).
    int16_t ComandoVariatore = -1;
    // The live record's intake-air temperature (channel 111), as a cell.
    QString CellaTAria;
    // The lambda chart's marker profile.
    int16_t ProfiloSegnaPunto = 5;
    // The open-loop grid's anchor row (with CellaOLInModifica, its column).
    int32_t RigaOLInModifica = -1;
    // The lambda chart's dragged or hovered point: profile (0 none), sample
    // (1-based) and whether a drag is on.
    int16_t ProfiloTrascinato = 0;
    int32_t CampioneTrascinato = 0;
    bool TrascinamentoAttivo = false;
    // The value a text box showed when it took the focus.
    double ValoreIngresso = 0;
    // The exit writes the page's values again (Yes), not the values as read.
    bool UscitaConValoriPagina = false;
    // That write was refused or lost: the page counts as changed until an
    // exit's write is taken.
    bool RiscritturaMancata = false;
    bool operator==(const StatoTranRil&) const = default;
};
inline StatoTranRil TranRil_;
CADRIX_RECORD_STATO(TranRil_);

// ---- The tank-level and changeover pages ----
struct StatoSerbatoioCommutazione {
    // The tank page wrote since it opened (its exit then asks).
    bool PaginaModificataSerbatoio = false;
    // A field of the tank page was changed since it opened, taken or refused:
    // a new link's read does not overwrite it.
    bool CampoCambiatoSerbatoio = false;
    // A tank write or read was refused or lost: the status line says that
    // the ECU may not hold the page's values until the next one succeeds.
    bool AvvisoSerbatoio = false;
    // The same for a changeover write refused or lost.
    bool AvvisoCommutazione = false;
    // The values the last tank block 0xB6 sent (0 shown, 1 as read): its
    // second block 0xB7 sends the same.
    uint8_t UsoBloccoSerbatoio = 0;
    bool operator==(const StatoSerbatoioCommutazione&) const = default;
};
inline StatoSerbatoioCommutazione SerbatoioCommutazione_;
CADRIX_RECORD_STATO(SerbatoioCommutazione_);
inline bool& PaginaModificataSerbatoio = SerbatoioCommutazione_.PaginaModificataSerbatoio;
inline bool& CampoCambiatoSerbatoio = SerbatoioCommutazione_.CampoCambiatoSerbatoio;
inline bool& AvvisoSerbatoio = SerbatoioCommutazione_.AvvisoSerbatoio;
inline bool& AvvisoCommutazione = SerbatoioCommutazione_.AvvisoCommutazione;
inline uint8_t& UsoBloccoSerbatoio = SerbatoioCommutazione_.UsoBloccoSerbatoio;

// ---- The VSR page ----
struct StatoPagVSR {
    // The table cell under the editor and the end of the user's selection (-1 none).
    int32_t RigaVSRInModifica = -1;
    int32_t ColonnaVSRInModifica = -1;
    int32_t RigaSelezioneVSR = -1;
    int32_t ColonnaSelezioneVSR = -1;
    // A write was refused or lost: the status line says so until one succeeds.
    bool AvvisoVSR = false;
    bool operator==(const StatoPagVSR&) const = default;
};
inline StatoPagVSR PagVSR_;
CADRIX_RECORD_STATO(PagVSR_);

// ---- The lambda-deformation page ----
struct StatoDeformazione {
    // The probe shown on the page: -1 none, 0 LAMBDA1, 1 LAMBDA2.
    int16_t SondaSelezionata = -1;
    // The exit writes the page's values again (Yes), not the values as read.
    bool UscitaConValoriPagina = false;
    // That write was refused or lost: the page counts as changed until an
    // exit's write is taken.
    bool RiscritturaMancata = false;
    bool operator==(const StatoDeformazione&) const = default;
};
inline StatoDeformazione Deformazione_;
CADRIX_RECORD_STATO(Deformazione_);
inline int16_t& SondaSelezionata = Deformazione_.SondaSelezionata;

}  // namespace cadrix
