// Shared state of the diagnostic model: the table of the 48 diagnosable codes
// and the 34 additional parameters. One record, reset by AzzeroStato.
#pragma once
#include "base/Azzeramento.h"
#include "platform/dao/Dao.h"

#include <QString>

#include <array>
#include <cstdint>

namespace cadrix {

inline constexpr int kCodiciDiagnosi = 48;         // entries 0..47
inline constexpr int kParametriAggiuntivi = 34;    // parameters 1..34 (entry 0 unused)
inline constexpr int kSlotAggiuntiviCodice = 5;    // P_Agg slots 0..4
inline constexpr int kCombustibili = 4;            // 0 LPG, 1 CNG, 2 liquid phase, 3 DINJ

// The eight parameters of a code, in record order.
namespace par {
enum : int { N1 = 0, Q1, N2, Q2, MinFis, MaxFis, MinConv, MaxConv, Numero };
}

// One parameter of a diagnostic code. The texts are 8 characters, a whole
// number right-aligned.
struct ParametroCodice {
    QString Testo = QString(8, QLatin1Char(' '));          // as shown and edited
    QString TestoLetto = QString(8, QLatin1Char(' '));     // as last read from / written to the image
    QString TestoIniziale = QString(8, QLatin1Char(' '));  // as at page load
    double ValoreMin = 0;
    double ValoreMax = 0;
    double ValoreDefault = 0;
    bool Visibile = false;
    int16_t RecordImmagine = 0;
    bool operator==(const ParametroCodice&) const = default;
};

// One diagnostic code: texts, gates, the page's edit state of its four bits,
// its positions in the image and its eight parameters.
struct RecordCodiceDiagnosi {
    QString Codice = QString(5, QLatin1Char(' '));
    int16_t VerSW_Min = 0;
    QString U_MIS = QString(8, QLatin1Char(' '));
    QString U_MISC = QString(8, QLatin1Char(' '));
    QString U_MIT = QString(15, QLatin1Char(' '));
    bool Previsto = false;
    bool Presente = false;
    bool Modificabile = false;
    bool AbilitatoDefault = false;

    uint8_t StatoAbilitazione = 0;
    uint8_t StatoAbilitazioneLetto = 0;
    uint8_t StatoAbilitazioneIniziale = 0;

    uint8_t StatoBuzzer = 0;
    uint8_t StatoBuzzerLetto = 0;
    uint8_t StatoBuzzerIniziale = 0;
    bool Buzzer = false;
    int16_t RecordBuzzer = 0;
    uint8_t BitBuzzer = 0;

    uint8_t StatoRicommutazione = 0;
    uint8_t StatoRicommutazioneLetto = 0;
    uint8_t StatoRicommutazioneIniziale = 0;
    bool Switch_Gasoline = false;
    int16_t RecordRicommutazione = 0;
    uint8_t BitRicommutazione = 0;

    uint8_t StatoSpiaCheck = 0;
    uint8_t StatoSpiaCheckLetto = 0;
    uint8_t StatoSpiaCheckIniziale = 0;
    bool Spia_Check = false;
    int16_t RecordSpiaCheck = 0;
    uint8_t BitSpiaCheck = 0;

    double T_Sampling = 0;  // detection time, in the unit U_MIT
    std::array<ParametroCodice, par::Numero> Parametri{};
    std::array<int16_t, kSlotAggiuntiviCodice> P_Agg{};  // parameter numbers 1..34, -1 none

    ParametroCodice& N1() { return Parametri[par::N1]; }
    ParametroCodice& Q1() { return Parametri[par::Q1]; }
    ParametroCodice& N2() { return Parametri[par::N2]; }
    ParametroCodice& Q2() { return Parametri[par::Q2]; }
    ParametroCodice& MinFis() { return Parametri[par::MinFis]; }
    ParametroCodice& MaxFis() { return Parametri[par::MaxFis]; }
    ParametroCodice& MinConv() { return Parametri[par::MinConv]; }
    ParametroCodice& MaxConv() { return Parametri[par::MaxConv]; }
    const ParametroCodice& N1() const { return Parametri[par::N1]; }
    const ParametroCodice& Q1() const { return Parametri[par::Q1]; }
    const ParametroCodice& N2() const { return Parametri[par::N2]; }
    const ParametroCodice& Q2() const { return Parametri[par::Q2]; }
    const ParametroCodice& MinFis() const { return Parametri[par::MinFis]; }
    const ParametroCodice& MaxFis() const { return Parametri[par::MaxFis]; }
    const ParametroCodice& MinConv() const { return Parametri[par::MinConv]; }
    const ParametroCodice& MaxConv() const { return Parametri[par::MaxConv]; }

    bool operator==(const RecordCodiceDiagnosi&) const = default;
};

// One additional parameter; the arrays are per fuel index.
struct RecordParametroAggiuntivo {
    QString Nome = QString(40, QLatin1Char(' '));
    QString Unita = QString(8, QLatin1Char(' '));
    bool Abilitato = false;
    bool AssociatoCodice = false;
    double Valore = 0;
    double ValoreLetto = 0;
    double ValoreIniziale = 0;
    std::array<double, kCombustibili> ValoreDefault{};
    std::array<double, kCombustibili> ValoreMin{};
    std::array<double, kCombustibili> ValoreMax{};
    int16_t RecordImmagine = 0;
    bool operator==(const RecordParametroAggiuntivo&) const = default;
};

using VociCodiciDiagnosi = std::array<RecordCodiceDiagnosi, kCodiciDiagnosi>;
using VociParametriAggiuntivi = std::array<RecordParametroAggiuntivo, kParametriAggiuntivi + 1>;

struct StatoModelloDiagnosi {
    VociCodiciDiagnosi TabellaCodiciDiagnosi{};
    int16_t VersioneMinimaDiagnosi = -1;  // smallest VerSW_Min of the accepted database rows, -1 none
    VociParametriAggiuntivi TabellaParametriAggiuntivi{};
    bool operator==(const StatoModelloDiagnosi&) const = default;
};

inline StatoModelloDiagnosi ModelloDiagnosi_;
CADRIX_RECORD_STATO(ModelloDiagnosi_);

inline VociCodiciDiagnosi& TabellaCodiciDiagnosi = ModelloDiagnosi_.TabellaCodiciDiagnosi;
inline int16_t& VersioneMinimaDiagnosi = ModelloDiagnosi_.VersioneMinimaDiagnosi;
inline VociParametriAggiuntivi& TabellaParametriAggiuntivi = ModelloDiagnosi_.TabellaParametriAggiuntivi;

// The diagnostic database's handles: open only within one load.
struct StatoDatabaseDiagnosi {
    dao::Database DatabaseDiagnosi;
    dao::Recordset RecordsetCodici;      // CODICI_DIAGNOSTICA on PER_PCODE
    dao::Recordset RecordsetAggiuntivi;  // PARAMETRI_AGGIUNTIVI on PER_CODICE
};

inline StatoDatabaseDiagnosi DatabaseDiagnosi_;
CADRIX_RECORD_STATO(DatabaseDiagnosi_);

inline dao::Database& DatabaseDiagnosi = DatabaseDiagnosi_.DatabaseDiagnosi;

}  // namespace cadrix
