// Shared state of start-up, editions, settings and the shared helpers.
// Procedures: Avvio.h (Main), Edizione.h, Lingua.h, Impostazioni.h,
// StatoGlobale.h, File.h, Conversioni.h, Ini.h.
#pragma once
#include <QString>
#include <array>
#include <cstdint>

namespace cadrix {

// ---- Program folder and locale --------------------------------------------

// The program folder, without a trailing separator: root of every file path.
inline QString CartellaApplicazione;

// Character code of the locale's decimal separator (44 ',' or 46 '.').
inline uint8_t SeparatoreDecimale = 46;

// Base name of the current language's files (ITALIANO -> ITALIANO.LSR/.DSR).
inline QString LinguaCorrente;

// ---- Editions ---------------------------------------------------------------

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
};
inline FlagsEdizione FlagEdizione;

// Per-edition file names (relative to CartellaApplicazione; databases in SENSORI).
inline QString NomeDatabaseSensori;
inline QString NomeDatabaseEOBD;
inline QString NomeDatabaseDiagnosi;
inline QString NomeIniProdotti;
inline QString CartellaMappe;
inline QString NomeIniImpostazioni;
inline QString NomeIniCollegamento;
inline QString EstensioneImmagineMappa;  // ".MSR" until the ECU family says otherwise
inline QString EstensioneFileMappa;      // ".FSR"

// ECU constants.
inline double BaseTempiCentralina = 0;  // microseconds per ECU timer tick (8.0)
inline int16_t EsponenteScala = 0;      // injection-time scaling 2^9

// Background colour of every window, red in the low byte.
inline int32_t ColoreSfondo = 0;

// Service edition: COM port per ECU type (0 "S&R", 1 "TDX", 2 "MY07", 3 "S&R_QVR").
struct PortaZLT {
    QString NomeTipo;
    int16_t Porta = 0;
};
inline std::array<PortaZLT, 4> PorteZLT{};
inline int16_t TipoCentralinaZLT = 0;
inline int16_t EdizioneSceltaZLT = 0;

// ---- INI access -------------------------------------------------------------

// The one INI read buffer (255 characters) and the count of the last call.
inline constexpr int kLunghezzaBufferIni = 255;
inline QString BufferIni;
inline int32_t EsitoIni = 0;

// ---- Last save folders (mirrored in ULTIMI_PERCORSI of the settings file) ----

inline QString UltimoPercorsoOnline;
inline QString UltimoFileOnline;
inline QString UltimoPercorsoOffline;
inline QString UltimoFileOffline;

// ---- Database passwords (settings; see Impostazioni.h) -----------------------

// Section and keys of the settings file; a missing key gives the default.
// The defaults are never written into the file.
inline constexpr const char* kSezionePassword = "DATABASE";
inline constexpr const char* kChiavePasswordSensori = "PasswordSensori";    // sensor and OBD databases
inline constexpr const char* kChiavePasswordDiagnosi = "PasswordDiagnosi";  // diagnostic database
inline constexpr const char* kPasswordSensoriPredefinita = "mirta";
inline constexpr const char* kPasswordDiagnosiPredefinita = "QERTMB";

// Reads the passwords from the settings file (defaults above).
QString PasswordDatabaseSensori();
QString PasswordDatabaseDiagnosi();

// Puts every variable of this header back to its value at program start.
void AzzeroStatoApplicazione();

}  // namespace cadrix
