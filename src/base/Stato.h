// Shared state of start-up, editions, settings and the shared helpers: one
// record, reset by AzzeroStato (a fresh record is the program-start state).
#pragma once
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "base/Azzeramento.h"
#include "base/IdPagina.h"

namespace cadrix {

// The thirteen edition flags, set at start-up from the version comment.
struct FlagsEdizione {
    bool EdizioneZLT = false;
    bool EdizioneNRK = false;
    bool EdizioneVK = false;
    bool EdizioneDiagV1 = false;
    bool EdizioneDiag = false;
    bool EdizioneXJD = false;
    bool Edizione10400 = false;
    bool EdizioneKitBRX = false;
    bool EdizioneDovrani = false;
    bool EdizioneQY = false;
    bool EdizioneMarevo = false;
    bool EdizioneRVK = false;
    bool EdizioneTLVA = false;
    bool operator==(const FlagsEdizione&) const = default;
};

// Service edition: COM port per ECU type (0 "S&R", 1 "TDX", 2 "MY07", 3 "S&R_QVR").
struct PortaZLT {
    QString NomeTipo;
    int16_t Porta = 0;
    bool operator==(const PortaZLT&) const = default;
};

// The live-data channel table: one descriptor per ECU channel number 0 to 52.
inline constexpr int kNumeroCanali = 53;
inline constexpr int kLunghezzaNomeCanale = 20;

struct DescrittoreCanale {
    QString Nome;               // exactly 20 characters once built; readers trim it
    uint8_t AsseTitolo = 0;     // 0: name in the value axis label, else in its vertical label
    uint8_t ScalaFissa = 0;     // 1: axis fixed from Minimo to Massimo; 0: automatic
    QString Unita;              // empty when the channel has none
    double Minimo = 0;
    double Massimo = 0;
    int32_t Colore = 0;         // red + 256 green + 65536 blue
    uint8_t StileA = 0;         // first line code; 1 also makes the axis texts bold
    uint8_t StileB = 0;         // second line code
    int16_t StileC = 0;         // 1: a marker at each sample
    int16_t StileD = 0;         // marker code
    int16_t LineeGriglia = 0;   // grid lines across a fixed scale, both ends included
    bool Graficabile = false;   // may be charted in the live-data window
    bool Visualizzabile = false;  // may be shown in a value box
    QString Formato;            // "#0", "#0.0", "#0.00", "#0.000"
    uint8_t NumByte = 0;        // bytes in the live-data record (0: not sent by the ECU)
    bool operator==(const DescrittoreCanale&) const = default;
};

// The one INI read buffer holds 255 characters.
inline constexpr int kLunghezzaBufferIni = 255;

struct StatoBase {
    // ---- Program folder and locale ----
    QString CartellaApplicazione;     // the program folder, no trailing separator
    uint8_t SeparatoreDecimale = 46;  // the locale's decimal separator (44 ',' or 46 '.')
    QString LinguaCorrente;           // base name of the language files (ITALIANO)

    // ---- Editions ----
    FlagsEdizione FlagEdizione;
    // Per-edition file names (relative to CartellaApplicazione; databases in SENSORI).
    QString NomeDatabaseSensori;
    QString NomeDatabaseEOBD;
    QString NomeDatabaseDiagnosi;
    QString NomeIniProdotti;
    QString CartellaMappe;
    QString NomeIniImpostazioni;
    QString NomeIniCollegamento;
    QString EstensioneImmagineMappa;  // ".MSR" until the ECU family says otherwise
    QString EstensioneFileMappa;      // ".FSR"
    // ECU constants.
    double BaseTempiCentralina = 0;   // microseconds per ECU timer tick (8.0)
    int16_t EsponenteScala = 0;       // injection-time scaling 2^9
    // Background colour of every window, red in the low byte.
    int32_t ColoreSfondo = 0;
    // Service edition.
    std::array<PortaZLT, 4> PorteZLT{};
    int16_t TipoCentralinaZLT = 0;
    int16_t EdizioneSceltaZLT = 0;

    // ---- INI access: the read buffer and the count of the last call ----
    QString BufferIni;
    int32_t EsitoIni = 0;

    // ---- Last save folders (mirrored in ULTIMI_PERCORSI of the settings file) ----
    QString UltimoPercorsoOnline;
    QString UltimoFileOnline;
    QString UltimoPercorsoOffline;
    QString UltimoFileOffline;

    // ---- The program's message box: the code of the last pressed button, 99 while none ----
    int16_t RisultatoMessaggio = 99;

    // ---- Live-data channel table (CostruiscoTabellaCanali) ----
    std::array<DescrittoreCanale, kNumeroCanali> TabellaCanali{};

    bool operator==(const StatoBase&) const = default;
};

inline StatoBase Base_;
CADRIX_RECORD_STATO(Base_);

inline QString& CartellaApplicazione = Base_.CartellaApplicazione;
inline uint8_t& SeparatoreDecimale = Base_.SeparatoreDecimale;
inline QString& LinguaCorrente = Base_.LinguaCorrente;
inline FlagsEdizione& FlagEdizione = Base_.FlagEdizione;
inline QString& NomeDatabaseSensori = Base_.NomeDatabaseSensori;
inline QString& NomeDatabaseEOBD = Base_.NomeDatabaseEOBD;
inline QString& NomeDatabaseDiagnosi = Base_.NomeDatabaseDiagnosi;
inline QString& NomeIniProdotti = Base_.NomeIniProdotti;
inline QString& CartellaMappe = Base_.CartellaMappe;
inline QString& NomeIniImpostazioni = Base_.NomeIniImpostazioni;
inline QString& NomeIniCollegamento = Base_.NomeIniCollegamento;
inline QString& EstensioneImmagineMappa = Base_.EstensioneImmagineMappa;
inline QString& EstensioneFileMappa = Base_.EstensioneFileMappa;
inline double& BaseTempiCentralina = Base_.BaseTempiCentralina;
inline int16_t& EsponenteScala = Base_.EsponenteScala;
inline int32_t& ColoreSfondo = Base_.ColoreSfondo;
inline std::array<PortaZLT, 4>& PorteZLT = Base_.PorteZLT;
inline int16_t& TipoCentralinaZLT = Base_.TipoCentralinaZLT;
inline int16_t& EdizioneSceltaZLT = Base_.EdizioneSceltaZLT;
inline QString& BufferIni = Base_.BufferIni;
inline int32_t& EsitoIni = Base_.EsitoIni;
inline QString& UltimoPercorsoOnline = Base_.UltimoPercorsoOnline;
inline QString& UltimoFileOnline = Base_.UltimoFileOnline;
inline QString& UltimoPercorsoOffline = Base_.UltimoPercorsoOffline;
inline QString& UltimoFileOffline = Base_.UltimoFileOffline;
inline int16_t& RisultatoMessaggio = Base_.RisultatoMessaggio;
inline std::array<DescrittoreCanale, kNumeroCanali>& TabellaCanali = Base_.TabellaCanali;

// ---- The session facts every layer reads: the menu position, the open
// page, the working image's state and the guided session ----

// The main-menu position: Funzione -1 none, 0 programming, 1 calibration,
// 2 diagnostics, 3 utilities; Opzione -1 none, else the option key 0..13.
struct RecordPosizioneMenu {
    int16_t Funzione = -1;
    int16_t Opzione = -1;
    bool operator==(const RecordPosizioneMenu&) const = default;
};

// One flag per calibration page 0..12: that page changed the working image.
inline constexpr int kPagineTaratura = 13;

// The exit of the open page, from its answer to its end: what it writes,
// what ends it, how it stands.
struct StatoUscita {
    // The menu option whose tick waits for the last acknowledgement of the
    // exit's writes; -1 none.
    int16_t Spunta = -1;
    // The Yes wrote: its writes are not all acknowledged yet.
    bool InVolo = false;
    // The No writes the page back as read: not all acknowledged yet.
    bool InRipristino = false;
    // A write of the Yes was refused or lost: the page stays open, and its
    // next exit asks again and writes again.
    bool Mancata = false;
    // The exit waits for a write of the page still queued or unanswered
    // (not for the link): it goes on once nothing is out.
    bool AttendeScrittura = false;
    // A No whose revert was refused or lost keeps the page open.
    bool RestaSuRipristino = false;
    // The tick of an earlier visit that a refused or lost Yes took away: back
    // once a No has written the page back as read at this opening; -1 none.
    int16_t SpuntaTolta = -1;
    // The request codes of the exit's writes (Yes and No).
    std::vector<int16_t> Codici{};
    // What goes on once the ECU is linked and identified (or the page's
    // write answered): the Yes or the No that waits; empty, none waits.
    std::function<void()> InAttesa{};
    // The Yes that writes, kept to start over when none of its writes went out.
    std::function<void()> Scrittura{};
    // The Yes taken: the page's values as read move to what it shows, its
    // image saved; false when the image did not take the save.
    std::function<bool()> Confermo{};
    // The page closed.
    std::function<void()> Chiudo{};
    bool operator==(const StatoUscita& o) const {
        return Spunta == o.Spunta && InVolo == o.InVolo && InRipristino == o.InRipristino && Mancata == o.Mancata &&
               AttendeScrittura == o.AttendeScrittura && RestaSuRipristino == o.RestaSuRipristino &&
               SpuntaTolta == o.SpuntaTolta && Codici == o.Codici && bool(InAttesa) == bool(o.InAttesa) &&
               bool(Scrittura) == bool(o.Scrittura) && bool(Confermo) == bool(o.Confermo) &&
               bool(Chiudo) == bool(o.Chiudo);
    }
};

struct StatoSessione {
    // ---- Main menu ----
    RecordPosizioneMenu PosizioneMenu;
    bool ModoFuoriLinea = false;  // the program works offline on files
    // 1 just before the memory-read page LeggoCdx is shown: it reads the memory.
    uint8_t RichiestaLetturaImmagine = 0;

    // ---- Pages ----
    IdPagina PaginaAttiva = IdPagina::Menu;  // the open page
    // The working image holds the ECU's calibration memory / was changed since.
    bool ImmagineLetta = false;
    bool ImmagineModificata = false;
    // The diagnostics page changed a device setting in the working image.
    bool DiagnosiModificata = false;
    std::array<bool, kPagineTaratura> PagineModificate{};
    // A write of the open page was refused or lost since it opened.
    bool ScritturaNonConfermata = false;
    // The exit of the open page.
    StatoUscita Uscita;

    // ---- Guided session ----
    bool ModoGuidato = false;
    int16_t PassoGuidato = 0;        // step list position to show next
    bool DirezioneGuidata = false;   // entered going forward
    int16_t CodicePaginaPasso = -1;  // page code of the step last opened
    int16_t NumeroPassiGuidati = 0;

    // ---- Connected ECU ----
    QString FamigliaCentralina;  // family code from the ECU table, empty when unknown

    bool operator==(const StatoSessione&) const = default;
};

inline StatoSessione Sessione_;
CADRIX_RECORD_STATO(Sessione_);

inline RecordPosizioneMenu& PosizioneMenu = Sessione_.PosizioneMenu;
inline bool& ModoFuoriLinea = Sessione_.ModoFuoriLinea;
inline uint8_t& RichiestaLetturaImmagine = Sessione_.RichiestaLetturaImmagine;
inline IdPagina& PaginaAttiva = Sessione_.PaginaAttiva;
inline bool& ImmagineLetta = Sessione_.ImmagineLetta;
inline bool& ImmagineModificata = Sessione_.ImmagineModificata;
inline bool& DiagnosiModificata = Sessione_.DiagnosiModificata;
inline std::array<bool, kPagineTaratura>& PagineModificate = Sessione_.PagineModificate;
inline bool& ScritturaNonConfermata = Sessione_.ScritturaNonConfermata;
inline StatoUscita& UscitaCorrente = Sessione_.Uscita;
inline int16_t& SpuntaInAttesa = Sessione_.Uscita.Spunta;
inline bool& UscitaMancata = Sessione_.Uscita.Mancata;
inline bool& UscitaInVolo = Sessione_.Uscita.InVolo;
inline bool& ModoGuidato = Sessione_.ModoGuidato;
inline int16_t& PassoGuidato = Sessione_.PassoGuidato;
inline bool& DirezioneGuidata = Sessione_.DirezioneGuidata;
inline int16_t& CodicePaginaPasso = Sessione_.CodicePaginaPasso;
inline int16_t& NumeroPassiGuidati = Sessione_.NumeroPassiGuidati;
inline QString& FamigliaCentralina = Sessione_.FamigliaCentralina;

}  // namespace cadrix
