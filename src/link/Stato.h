// Shared state of the ECU link: request queue, link words, receive buffer,
// diagnosis indicator and the identification of the connected ECU.
#pragma once
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

namespace cadrix {

// ---- Request queue -------------------------------------------------------

inline constexpr int kVociSequenza = 121;  // entries 0..120 of a sequence
inline constexpr int kSlotCiclici = 6;     // slots 0..5 of the cyclic list

// The one pending single request (service bytes, unframed until sent).
struct RecordRichiestaSingola {
    QByteArray Messaggio;  // empty = nothing pending
    int16_t Codice = -1;
    int32_t TimeOut = 0;   // ms
};

// A request sequence: the first entry whose code is -1 ends it.
struct SequenzaRichieste {
    std::array<QByteArray, kVociSequenza> Messaggi{};
    std::array<int16_t, kVociSequenza> Codici = [] {
        std::array<int16_t, kVociSequenza> c{};
        c.fill(-1);
        return c;
    }();
    std::array<int32_t, kVociSequenza> TimeOut{};
    int16_t Indice = -1;  // -1 = idle
};

// The cyclic polling list: complete frames, the first blank slot ends it.
struct RecordListaCiclica {
    std::array<QByteArray, kSlotCiclici> Trame{};
    int32_t Intervallo = 0;  // ms, the scheduler's tick while polling
    int32_t TimeOut = 0;     // ms, reply time-out of a polled frame
    int16_t Indice = -1;
};

inline RecordRichiestaSingola RichiestaSingola;
inline SequenzaRichieste SequenzaLettura;
inline SequenzaRichieste SequenzaScrittura;
inline RecordListaCiclica ListaCiclica;

// ---- Link words ----------------------------------------------------------

inline int16_t CodiceAtteso = -1;      // request code of the awaited reply
inline int16_t FaseCollegamento = -1;  // -1 connecting/after session, 1 fast, 0 5-baud
inline bool PossoInviare = false;
inline bool CollegamentoAttivo = false;
inline bool IdentificazioneInAttesa = false;
inline int16_t TentativiFalliti = 0;
inline int16_t TaraturaInCorso = -1;   // 4, 5 lambda probes; 6 rpm; 100 autocal

inline double VelocitaSeriale = 0;     // baud

// Number under which the frame trace is opened (200 once the main window loaded).
inline int16_t NumeroFileTraccia = 0;

// ---- Receive side --------------------------------------------------------

inline QByteArray BufferRicezione;

inline int16_t ErroriMemorizzati = -1;
inline int16_t ErroriMemorizzatiPrecedenti = -1;
inline bool ErroriCancellati = false;

// ---- Identification of the connected ECU ----------------------------------

// Texts are fixed-length, blank padded; numbers are -1 when not sent.
struct RecordIdentificazione {
    QString CodiceHardware = QString(14, ' ');
    QString CodiceSoftware = QString(11, ' ');
    QString CodiceCalibrazione = QString(11, ' ');
    QString VersioneBeta = QString(6, ' ');
    QString CodiceFirmwareVariatore = QString(11, ' ');
    QString BetaFirmwareVariatore = QString(5, ' ');
    QString CodiceSoftwareVariatore = QString(11, ' ');
    QString BetaSoftwareVariatore = QString(5, ' ');
    QString InfoC5 = QString(5, ' ');
    QString InfoC6 = QString(8, ' ');
    QString IdentificazioneTester = QString(10, ' ');
    std::array<QString, 2> DataProgrammazione{QString(10, ' '), QString(10, ' ')};
    QString InfoC11 = QString(11, ' ');
    QString InfoC12 = QString(4, ' ');
    QString InfoC13 = QString(5, ' ');
    double InfoC14 = -1;
    double InfoC15 = -1;
    double InfoC16A = -1;
    double InfoC16B = -1;
    QString CodiceMicroprocessore = QString(4, ' ');
};

struct RecordIdentitaPrecedente {
    QString CodiceHardware = QString(14, ' ');
    QString InfoC11 = QString(11, ' ');
    QString InfoC12 = QString(4, ' ');
};

inline RecordIdentificazione IdentificazioneCentralina;
inline RecordIdentitaPrecedente IdentitaCentralinaPrecedente;
inline int16_t NumeroVersioneCentralina = 0;
inline bool IdentificazioneRicevuta = false;
inline bool IdentificazioneCompleta = true;
inline bool CentralinaRiconosciuta = true;

// Family code of the connected ECU from the ECU table (empty when unknown).
inline QString FamigliaCentralina;

// ---- ECU look-up: capabilities, family values, main-menu table (ident) ----

// Capability and lock columns of the ECU's row; flags hold -1 (true) or 0.
// The fields ending in Guidato are the guided installation's proposals.
struct RecordCaratteristiche {
    int16_t N_Cilindri = -1;
    int16_t LockHard = 0;
    int16_t LockSoft = 0;
    int16_t Rpm = 0;
    int16_t RpmGuidato = 0;
    int16_t Lambda1 = 0;
    int16_t Lambda1Guidato = 0;
    int16_t Lambda2 = 0;
    int16_t Lambda2Guidato = 0;
    int16_t DefLambda = 0;
    int16_t PetrolPress = 0;
    int16_t PetrolPressGuidato = 0;
    int16_t PWMPompa = 0;
    int16_t PWMPompaGuidato = 0;
    int16_t EOBD = 0;
    int16_t EOBDGuidato = 0;
    int16_t Debimetro = 0;
    int16_t DebimetroGuidato = 0;
    int16_t MapGuidato = 0;
    int16_t H2OGuidato = 0;
    int16_t SparkAdv = 0;
    int16_t VSR = 0;
    int16_t Dis_MessaPunto = 0;
    int16_t Dis_Prog = 0;
    int16_t Dis_Delete = 0;
};
inline RecordCaratteristiche CaratteristicheCentralina;

// Product display name of the recognised family (not reset between ECUs).
inline QString NomeProdottoCentralina;
// Block numbers of the writes 0x3B 0xB7 (programming, erase, session closing).
inline constexpr std::array<double, 6> kBlocchiProgrammazioneBase{2412, 3712, 3807, 2368, 2391, 2366};
inline std::array<double, 6> BlocchiProgrammazione = kBlocchiProgrammazioneBase;

// Main-menu table: four functions of 14 option entries each.
inline constexpr int kFunzioniMenu = 4;
inline constexpr int kOpzioniMenu = 14;
inline constexpr int kProgrammazione = 0;
inline constexpr int kMessaPunto = 1;
inline constexpr int kDiagnostica = 2;
inline constexpr int kUtilita = 3;
struct VoceOpzioneMenu {
    bool Abilitata = false;  // may be chosen (else drawn disabled)
    bool Presente = false;   // shown at all
};
struct VoceFunzioneMenu {
    bool Abilitata = false;
    std::array<VoceOpzioneMenu, kOpzioniMenu> Opzioni{};
};
inline std::array<VoceFunzioneMenu, kFunzioniMenu> TabellaMenu{};

}  // namespace cadrix

namespace cadrix {

// Puts every variable of this header back to its value at program start.
void AzzeroStatoCollegamento();

}  // namespace cadrix
