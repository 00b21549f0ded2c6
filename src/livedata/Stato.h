// Shared state of the live data: the channel positions, the value table, the
// sampling clock, the recording buffer and the live-data window's charts.
#pragma once
#include <QString>
#include <array>
#include <cstdint>

#include "base/Azzeramento.h"

namespace cadrix {

inline constexpr int kCanaliRecord = 53;     // ECU channel cells 0..52
inline constexpr int kCelleOBD = 54;         // OBD cells 0..53
inline constexpr int kParoleStato = 11;      // ECU status words 0..10
inline constexpr int kCampioniBuffer = 241;  // recording buffer 0..240
inline constexpr int kProfiliGrafico = 10;   // chart slots 0..9
inline constexpr int kPuntiBlocco = 11;      // chart buffer positions 0..10

// A cell with no value yet: eight blanks (one shared text).
inline const QString kCellaVuota = QStringLiteral("        ");
// A value that is not available.
inline const QString kCellaTratteggiata = QStringLiteral("--------");

// One live sample.
struct RecordValoriCanali {
    std::array<QString, kCanaliRecord> Cella = [] {
        std::array<QString, kCanaliRecord> c;
        c.fill(kCellaVuota);
        return c;
    }();
    std::array<QString, kCelleOBD> CellaOBD = [] {
        std::array<QString, kCelleOBD> c;
        c.fill(kCellaVuota);
        return c;
    }();
    std::array<int16_t, kParoleStato> StatoCentralina{};
    int32_t NumeroCampione = 0;
    double TempoTrascorso = 0;
    double TempoCentralina = -1;  // current: seconds since the last stamp; previous: the last stamp
};

// One chart slot of the live-data window: slot k is drawn by profile k + 1.
struct ProfiloGrafico {
    int16_t CanaleProfilo = -1;   // ECU channel 0..52, 100 + OBD slot, -1 free
    int16_t ScalaProfilo = -1;    // Y scale of the last layout
    int16_t GraficoProfilo = -1;  // chart 1..3; -1 never assigned, 0 freed
};

struct PuntoBuffer {
    double Tempo = 0;
    double Valore = 1.79E+308;
};

struct StatoDatiLive {
    // Positions of the channels in ListaCanali; -1 absent.
    std::array<int16_t, kCanaliRecord> PosizioneCanale = [] {
        std::array<int16_t, kCanaliRecord> p;
        p.fill(-1);
        return p;
    }();
    std::array<int16_t, kCelleOBD> PosizioneCanaleAggiuntivo = [] {
        std::array<int16_t, kCelleOBD> p;
        p.fill(-1);
        return p;
    }();
    // Current record [0] and previous record [1].
    std::array<RecordValoriCanali, 2> TabellaValoriCanali{};
    bool NuoviDatiLive = false;

    // Sampling clock.
    double TempoCampione = 0;
    int32_t ContatoreCampioni = 0;

    // Recording.
    int16_t StatoRegistrazione = 0;  // 0 stopped, 1 recording, 2 paused
    std::array<RecordValoriCanali, kCampioniBuffer> BufferCampioni{};
    int16_t UltimoCampione = -1;
    QString FileRegistrazione;
    int16_t EsclusioneDatiPreStart = 0;
    int16_t ErroreRegistrazione = 0;  // file-error number of the last write, 0 when it went
    // The acquisition archive's export folder: chosen last in this run, "" after a cancel.
    QString CartellaEsportazione;

    // The live-data window's charts.
    std::array<ProfiloGrafico, kProfiliGrafico> TabellaProfili{};
    int16_t NumeroGrafici = 1;
    int16_t ProfiliUsati = 0;
    std::array<int16_t, 3> ProfiliPerGrafico{};
    std::array<int16_t, 3> LineeGrafico{};
    std::array<int16_t, kCanaliRecord> ProfiloCanale = [] {
        std::array<int16_t, kCanaliRecord> p;
        p.fill(-1);
        return p;
    }();
    std::array<int16_t, kCelleOBD> ProfiloOBD = [] {
        std::array<int16_t, kCelleOBD> p;
        p.fill(-1);
        return p;
    }();
    std::array<std::array<PuntoBuffer, kPuntiBlocco>, kProfiliGrafico> BufferGrafici{};
    int16_t IndiceBufferGrafico = -1;
    int16_t CampioniPerSecondo = 1;
    bool GraficoBloccato = false;

    // The actuator page's InjectorConfLock check box (1 checked).
    int16_t ConfigurazioneIniettoriMantenuta = 0;
    // Firing order of the RPM-signal page: cylinder per position, -1 none.
    std::array<int16_t, 8> SequenzaIniezione = [] {
        std::array<int16_t, 8> s;
        s.fill(-1);
        return s;
    }();
};

inline StatoDatiLive DatiLive_;
CADRIX_RECORD_STATO(DatiLive_);

// ---- The vehicle's OBD values as the live-data pages show them ----

inline constexpr int kSlotOBD = 54;     // display slots 0..53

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
    bool operator==(const RecordValoreOBD&) const = default;
};

struct StatoValoriOBD {
    std::array<RecordValoreOBD, kSlotOBD> TabellaValoriOBD{};
    bool operator==(const StatoValoriOBD&) const = default;
};

inline StatoValoriOBD ValoriOBD_;
CADRIX_RECORD_STATO(ValoriOBD_);

inline auto& TabellaValoriOBD = ValoriOBD_.TabellaValoriOBD;

inline auto& PosizioneCanale = DatiLive_.PosizioneCanale;
inline auto& PosizioneCanaleAggiuntivo = DatiLive_.PosizioneCanaleAggiuntivo;
inline auto& TabellaValoriCanali = DatiLive_.TabellaValoriCanali;
inline bool& NuoviDatiLive = DatiLive_.NuoviDatiLive;
inline double& TempoCampione = DatiLive_.TempoCampione;
inline int32_t& ContatoreCampioni = DatiLive_.ContatoreCampioni;
inline int16_t& StatoRegistrazione = DatiLive_.StatoRegistrazione;
inline auto& BufferCampioni = DatiLive_.BufferCampioni;
inline int16_t& UltimoCampione = DatiLive_.UltimoCampione;
inline QString& FileRegistrazione = DatiLive_.FileRegistrazione;
inline int16_t& EsclusioneDatiPreStart = DatiLive_.EsclusioneDatiPreStart;
inline int16_t& ErroreRegistrazione = DatiLive_.ErroreRegistrazione;
inline QString& CartellaEsportazione = DatiLive_.CartellaEsportazione;
inline auto& TabellaProfili = DatiLive_.TabellaProfili;
inline int16_t& NumeroGrafici = DatiLive_.NumeroGrafici;
inline int16_t& ProfiliUsati = DatiLive_.ProfiliUsati;
inline auto& ProfiliPerGrafico = DatiLive_.ProfiliPerGrafico;
inline auto& LineeGrafico = DatiLive_.LineeGrafico;
inline auto& ProfiloCanale = DatiLive_.ProfiloCanale;
inline auto& ProfiloOBD = DatiLive_.ProfiloOBD;
inline auto& BufferGrafici = DatiLive_.BufferGrafici;
inline int16_t& IndiceBufferGrafico = DatiLive_.IndiceBufferGrafico;
inline int16_t& CampioniPerSecondo = DatiLive_.CampioniPerSecondo;
inline bool& GraficoBloccato = DatiLive_.GraficoBloccato;
inline int16_t& ConfigurazioneIniettoriMantenuta = DatiLive_.ConfigurazioneIniettoriMantenuta;
inline auto& SequenzaIniezione = DatiLive_.SequenzaIniezione;

}  // namespace cadrix
