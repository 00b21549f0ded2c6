// Shared state of the ECU link: request queue, link words and parameters,
// receive buffer, diagnosis indicator, the identification of the connected ECU
// and what its look-up found. One record, reset by AzzeroStato.
#pragma once
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

#include "base/Azzeramento.h"
#include "base/Stato.h"

namespace cadrix {

// ---- Request queue -------------------------------------------------------

inline constexpr int kVociSequenza = 121;  // entries 0..120 of a sequence
inline constexpr int kSlotCiclici = 6;     // slots 0..5 of the cyclic list

// The one pending single request (service bytes, unframed until sent).
struct RecordRichiestaSingola {
    QByteArray Messaggio;  // empty = nothing pending
    int16_t Codice = -1;
    int32_t TimeOut = 0;   // ms
    // A repeat of the awaited request after a busy or pending reply: it goes
    // with the reply it waits for and with the session it was queued in.
    bool Ripetizione = false;
    bool operator==(const RecordRichiestaSingola&) const = default;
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
    bool operator==(const SequenzaRichieste&) const = default;
};

// The cyclic polling list: complete frames, the first blank slot ends it.
struct RecordListaCiclica {
    std::array<QByteArray, kSlotCiclici> Trame{};
    int32_t Intervallo = 0;  // ms, the scheduler's tick while polling
    int32_t TimeOut = 0;     // ms, reply time-out of a polled frame
    int16_t Indice = -1;
    bool operator==(const RecordListaCiclica&) const = default;
};

// ---- Link parameters -----------------------------------------------------

// Section 5_BAUD of the link file (ParametriCollegamento.h), all zero until
// the main menu loads.
struct RecordParametriCollegamento {
    uint8_t Code_adresse = 0;          // ECU address
    uint8_t Synchro = 0;               // synchronisation byte of the 5-baud initialisation
    int16_t Tempo_Synchro = 0;         // ms
    uint8_t MotClef_1 = 0;             // first key byte
    int16_t Tempo_MotClef1 = 0;        // ms
    uint8_t MotClef_2 = 0;             // second key byte
    int16_t Tempo_MotClef2 = 0;        // ms
    int16_t Tempo_MotClef2Neg = 0;     // ms
    int16_t Tempo_CodeAdresseNeg = 0;  // ms
    int16_t Distanza_TP = 0;           // ms between TesterPresent requests and link attempts
    int16_t Tempo_TP = 0;              // ms, reply time-out of the link-keeping requests
    int16_t Tipo_Agg = 0;              // 1 fast initialisation, 0 5-baud
    float MsgSuccessivi = 0;           // s, pause before the next request of a sequence
    int16_t TempoAcqDati = 0;          // ms, live-data polling period
    bool operator==(const RecordParametriCollegamento&) const = default;
};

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
    bool operator==(const RecordIdentificazione&) const = default;
};

struct RecordIdentitaPrecedente {
    QString CodiceHardware = QString(14, ' ');
    QString InfoC11 = QString(11, ' ');
    QString InfoC12 = QString(4, ' ');
    bool operator==(const RecordIdentitaPrecedente&) const = default;
};

// ---- ECU look-up: capabilities, programming blocks, main-menu table -------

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
    bool operator==(const RecordCaratteristiche&) const = default;
};

// Block numbers of the writes 0x3B 0xB7 (programming, erase, session closing).
inline constexpr std::array<double, 6> kBlocchiProgrammazioneBase{2412, 3712, 3807, 2368, 2391, 2366};

// Main-menu table: four functions of 14 option entries each.
inline constexpr int kFunzioniMenu = 4;
inline constexpr int kOpzioniMenu = 14;
inline constexpr int kProgrammazione = 0;
inline constexpr int kMessaPunto = 1;
inline constexpr int kDiagnostica = 2;
inline constexpr int kUtilita = 3;

// The options of each function by name; the window each opens is in the
// windows' table (app/TabellaFinestre.h), which holds one for each option
// below its function's count, the guided session excepted.
// Programming: the software and calibration page, the guided session.
inline constexpr int16_t kOpzioneTaraturaA = 0;
inline constexpr int16_t kOpzioneGuidata = 1;
inline constexpr int16_t kOpzioniProgrammazione = 2;
// Calibration: the pages by number, also the indices of PagineModificate;
// their count is kPagineTaratura (base/Stato.h).
inline constexpr int16_t kT_Impianto = 0;
inline constexpr int16_t kT_TPS = 1;
inline constexpr int16_t kModiLight = 2;
inline constexpr int16_t kTranRil = 3;
inline constexpr int16_t kCommutazione = 4;
inline constexpr int16_t kSerbatoio = 5;
inline constexpr int16_t kT_Giri = 6;
inline constexpr int16_t kT_MAP = 7;
inline constexpr int16_t kT_PressBenz = 8;
inline constexpr int16_t kT_ParOBD = 9;
inline constexpr int16_t kT_Lambda = 10;
inline constexpr int16_t kDeformazione = 11;
inline constexpr int16_t kPagVSR = 12;
// Diagnostics.
inline constexpr int16_t kOpzioneVisInf = 0;
inline constexpr int16_t kOpzioneTestAttuatori = 1;
inline constexpr int16_t kOpzioneVisualDati = 2;
inline constexpr int16_t kOpzioneDiagnostica = 3;
inline constexpr int16_t kOpzioniDiagnostica = 4;
// Utilities: the first two need the ECU.
inline constexpr int16_t kOpzioneUpLoad = 0;
inline constexpr int16_t kOpzioneCancECU = 1;
inline constexpr int16_t kOpzioneAggModel = 2;
inline constexpr int16_t kOpzioneSceltaLingua = 3;
inline constexpr int16_t kOpzionePar5Baud = 4;
inline constexpr int16_t kOpzioneVidInfor = 5;
inline constexpr int16_t kOpzioneCreaDisco = 6;
inline constexpr int16_t kOpzioneEsportaReport = 7;
inline constexpr int16_t kOpzioneArchMappe = 8;
inline constexpr int16_t kOpzioneArchAcq = 9;
inline constexpr int16_t kOpzioniUtilita = 10;
// How many options each function shows (its keys 0 to the count - 1).
inline constexpr std::array<int16_t, kFunzioniMenu> kOpzioniFunzione{kOpzioniProgrammazione, kPagineTaratura,
                                                                     kOpzioniDiagnostica, kOpzioniUtilita};
// Where the save page goes once it is done: a function above (with an option
// or none), or one of these places (TestoPosto, link/TabellaMenu.h).
inline constexpr int16_t kPostoFine = 99;        // the program ends
inline constexpr int16_t kPostoFuoriLinea = 90;  // work off line: no opener asks for it

struct VoceOpzioneMenu {
    bool Abilitata = false;  // may be chosen (else drawn disabled)
    bool Presente = false;   // shown at all
    bool operator==(const VoceOpzioneMenu&) const = default;
};
struct VoceFunzioneMenu {
    bool Abilitata = false;
    std::array<VoceOpzioneMenu, kOpzioniMenu> Opzioni{};
    bool operator==(const VoceFunzioneMenu&) const = default;
};

// A reply as the failure rule tells them apart.
struct RecordRispostaFallita {
    uint8_t Servizio = 0;
    uint8_t Identificativo = 0;
    int32_t Lunghezza = -1;  // -1 none
    int16_t Codice = -1;     // the request code it came under
    bool Fallita = false;    // its handler failed it (the reply being handled)
    bool operator==(const RecordRispostaFallita&) const = default;
};

struct StatoCollegamento {
    // ---- Request queue ----
    RecordRichiestaSingola RichiestaSingola;
    // A request owed to the ECU whatever page is open: sent before any other
    // once linked, kept across pages and new links until sent.
    RecordRichiestaSingola RichiestaDovuta;
    SequenzaRichieste SequenzaLettura;
    SequenzaRichieste SequenzaScrittura;
    RecordListaCiclica ListaCiclica;
    // The read sequence started over by a time-out, its first request not sent yet.
    bool RiletturaDaCapo = false;

    // ---- Link words ----
    int16_t CodiceAtteso = -1;      // request code of the awaited reply
    int16_t FaseCollegamento = -1;  // -1 connecting/after session, 1 fast, 0 5-baud
    bool PossoInviare = false;
    bool CollegamentoAttivo = false;
    bool IdentificazioneInAttesa = false;
    int16_t TentativiFalliti = 0;
    int16_t TaraturaInCorso = -1;   // 4, 5 lambda probes; 6 rpm; 100 autocal
    int16_t FaseAutomappatura = -1; // phase of the procedure TaraturaInCorso names, -1 none
    double VelocitaSeriale = 0;     // baud
    RecordParametriCollegamento ParametriCollegamento;
    // Number under which the frame trace is opened (200 once the main window loaded).
    int16_t NumeroFileTraccia = 0;

    // ---- Receive side ----
    QByteArray BufferRicezione;
    int64_t RisposteRicevute = 0;  // replies handed on, for telling whether one came
    // The reply being handled (service, local id, length) and the last one a
    // handler failed, with how many times in a row it failed alike.
    RecordRispostaFallita RispostaCorrente;
    RecordRispostaFallita UltimaRispostaFallita;
    int16_t FallimentiUguali = 0;
    bool ChecksumErratoVisto = false;  // a reply with a bad checksum was looked past
    QString CausaLetturaMemoria;       // why the memory read in flight failed, empty while it goes on
    // Red on the status line until the next page or link change: the ECU may
    // not hold what the page shows.
    QString AvvisoPagina;
    int16_t ErroriMemorizzati = -1;
    int16_t ErroriMemorizzatiPrecedenti = -1;
    bool ErroriCancellati = false;

    // ---- Identification of the connected ECU ----
    RecordIdentificazione IdentificazioneCentralina;
    RecordIdentitaPrecedente IdentitaCentralinaPrecedente;
    int16_t NumeroVersioneCentralina = 0;
    bool IdentificazioneRicevuta = false;
    bool IdentificazioneCompleta = true;
    bool CentralinaRiconosciuta = true;
    // The family values stand from a look-up of the identification as it is
    // now (cleared with them).
    bool CentralinaCercata = false;

    // ---- ECU look-up ----
    RecordCaratteristiche CaratteristicheCentralina;
    QString NomeProdottoCentralina;  // product name of the recognised family (kept between ECUs)
    std::array<double, 6> BlocchiProgrammazione = kBlocchiProgrammazioneBase;
    std::array<VoceFunzioneMenu, kFunzioniMenu> TabellaMenu{};

    // ---- Memory transfer (programming, memory reads) ----
    int16_t NumeroFileProgrammazione = -1;      // programming file being sent, -1 none
    int32_t IndirizzoInizioProgrammazione = 0;  // first address of the range
    int32_t IndirizzoFineProgrammazione = 0;    // last address of the range
    int32_t ByteInviatiProgrammazione = 0;      // bytes sent so far
    int32_t IndirizzoLetturaMemoria = 0;        // address of the next memory-read block
    // Seed requests the continuation made in a row (kRichiesteSemeMassime, then a final refusal).
    int16_t RichiesteSemeRipetute = 0;

    bool operator==(const StatoCollegamento&) const = default;
};

inline StatoCollegamento Collegamento_;
CADRIX_RECORD_STATO(Collegamento_);

inline RecordRichiestaSingola& RichiestaSingola = Collegamento_.RichiestaSingola;
inline RecordRichiestaSingola& RichiestaDovuta = Collegamento_.RichiestaDovuta;
inline SequenzaRichieste& SequenzaLettura = Collegamento_.SequenzaLettura;
inline SequenzaRichieste& SequenzaScrittura = Collegamento_.SequenzaScrittura;
inline RecordListaCiclica& ListaCiclica = Collegamento_.ListaCiclica;
inline bool& RiletturaDaCapo = Collegamento_.RiletturaDaCapo;
inline int16_t& CodiceAtteso = Collegamento_.CodiceAtteso;
inline int16_t& FaseCollegamento = Collegamento_.FaseCollegamento;
inline bool& PossoInviare = Collegamento_.PossoInviare;
inline bool& CollegamentoAttivo = Collegamento_.CollegamentoAttivo;
inline bool& IdentificazioneInAttesa = Collegamento_.IdentificazioneInAttesa;
inline int16_t& TentativiFalliti = Collegamento_.TentativiFalliti;
inline int16_t& TaraturaInCorso = Collegamento_.TaraturaInCorso;
inline double& VelocitaSeriale = Collegamento_.VelocitaSeriale;
inline RecordParametriCollegamento& ParametriCollegamento = Collegamento_.ParametriCollegamento;
inline int16_t& NumeroFileTraccia = Collegamento_.NumeroFileTraccia;
inline QByteArray& BufferRicezione = Collegamento_.BufferRicezione;
inline int64_t& RisposteRicevute = Collegamento_.RisposteRicevute;
inline bool& ChecksumErratoVisto = Collegamento_.ChecksumErratoVisto;
inline QString& CausaLetturaMemoria = Collegamento_.CausaLetturaMemoria;
inline RecordRispostaFallita& RispostaCorrente = Collegamento_.RispostaCorrente;
inline RecordRispostaFallita& UltimaRispostaFallita = Collegamento_.UltimaRispostaFallita;
inline int16_t& FallimentiUguali = Collegamento_.FallimentiUguali;
inline QString& AvvisoPagina = Collegamento_.AvvisoPagina;
inline int16_t& ErroriMemorizzati = Collegamento_.ErroriMemorizzati;
inline int16_t& ErroriMemorizzatiPrecedenti = Collegamento_.ErroriMemorizzatiPrecedenti;
inline bool& ErroriCancellati = Collegamento_.ErroriCancellati;
inline RecordIdentificazione& IdentificazioneCentralina = Collegamento_.IdentificazioneCentralina;
inline RecordIdentitaPrecedente& IdentitaCentralinaPrecedente = Collegamento_.IdentitaCentralinaPrecedente;
inline int16_t& NumeroVersioneCentralina = Collegamento_.NumeroVersioneCentralina;
inline bool& IdentificazioneRicevuta = Collegamento_.IdentificazioneRicevuta;
inline bool& CentralinaCercata = Collegamento_.CentralinaCercata;
inline bool& IdentificazioneCompleta = Collegamento_.IdentificazioneCompleta;
inline bool& CentralinaRiconosciuta = Collegamento_.CentralinaRiconosciuta;
inline RecordCaratteristiche& CaratteristicheCentralina = Collegamento_.CaratteristicheCentralina;
inline QString& NomeProdottoCentralina = Collegamento_.NomeProdottoCentralina;
inline std::array<double, 6>& BlocchiProgrammazione = Collegamento_.BlocchiProgrammazione;
inline std::array<VoceFunzioneMenu, kFunzioniMenu>& TabellaMenu = Collegamento_.TabellaMenu;
inline int16_t& FaseAutomappatura = Collegamento_.FaseAutomappatura;
inline int16_t& NumeroFileProgrammazione = Collegamento_.NumeroFileProgrammazione;
inline int32_t& IndirizzoInizioProgrammazione = Collegamento_.IndirizzoInizioProgrammazione;
inline int32_t& IndirizzoFineProgrammazione = Collegamento_.IndirizzoFineProgrammazione;
inline int32_t& ByteInviatiProgrammazione = Collegamento_.ByteInviatiProgrammazione;
inline int32_t& IndirizzoLetturaMemoria = Collegamento_.IndirizzoLetturaMemoria;
inline int16_t& RichiesteSemeRipetute = Collegamento_.RichiesteSemeRipetute;
inline constexpr int16_t kRichiesteSemeMassime = 3;

// FaseAutomappatura seen as one procedure's phases: `Fase` is that
// procedure's enumeration over int16_t. No state of its own: the word stays an
// integer, for the acknowledgements that move it by one.
template <class Fase>
struct FasiProcedura {
    operator Fase() const { return Fase(FaseAutomappatura); }
    const FasiProcedura& operator=(Fase f) const {
        FaseAutomappatura = int16_t(f);
        return *this;
    }
    const FasiProcedura& operator++() const {
        ++FaseAutomappatura;
        return *this;
    }
};

}  // namespace cadrix
