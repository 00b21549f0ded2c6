// S-record and hex-text files of the programming path: checksums, the bytes
// a file line travels as, the identification fields of calibrations and
// software images, the compatibility and version tests, and the line checks
// a file passes before anything is sent to the ECU.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace cadrix {

namespace forms {
class ComboBox;
}

// One's complement of the low byte of the sum of the hex pairs of `testo`
// (count, address and data digits): two upper-case hex digits.
QString CalcoloChecksumSRecord(const QString& testo);

// The TransferData bytes of an S-record line: the codes of characters 1 and
// 2, then one byte per hex pair from character 3 (checksum included).
QByteArray ConvertoRigaSRecord(const QString& riga);
// One byte per hex pair from character 1.
QByteArray ConvertoRigaHex(const QString& riga);

// Fields of the calibration identification area of an S-record file ("" when
// missing or of the wrong length).
QString LeggoInizioTaraturaS19(const QString& percorso);  // 8 hex digits at 0xE0000
QString LeggoNomeSoftwareS19(const QString& percorso);    // 11 characters at 0xE0004
QString LeggoSecondoCampoS19(const QString& percorso);    // up to 11 characters at 0xE0014
// The 11 characters coded in the first 22 digits of a hex-text file's first
// line; "" for an S-record file, an empty or unreadable one. The reply
// time-out is held while the file is read.
QString LeggoIdentificazioneFileHex(const QString& percorso);

// The identification when it suits the product code (or is blank), else "".
QString ControlloCompatibilitaTaratura(const QString& identificazione, const QString& codiceProdotto);
// Same software line (characters 1-5) at the same or a later version (6-8).
bool ControlloVersioneSoftware(const QString& riferimento, const QString& candidato);

// A software file name as the products INI gives it may be used: a plain
// name of one-byte characters that stays inside the SOFTWARE folder (no
// separator, no "..", no drive, not absolute, no control character).
bool NomeSoftwareValido(const QString& nome);
// CartellaApplicazione/SOFTWARE/nome.
QString PercorsoSoftware(const QString& nome);

// For ECU family VLA: the variator software files that the products INI
// offers for identification `identificazione` (only newer or equal ones with
// `soloRecenti`) into the combo box; false (combo untouched) for another
// family, false (combo emptied) for an identification not 11 characters long.
bool RiempioElencoSoftwareCompatibile(forms::ComboBox& elenco, const QString& identificazione, bool soloRecenti);

// ---- Line checks before a run ---------------------------------------------------

// The outcome of checking one file; `Riga` is the 1-based line that failed.
struct EsitoControlloFile {
    enum class Esito { Valido, Vuoto, Illeggibile, RigaErrata };
    Esito Risultato = Esito::Valido;
    int Riga = 0;
    bool Valido() const { return Risultato == Esito::Valido; }
};

// Every line of an S-record file: "S" and a type digit, even length, hex
// digits only, the count equal to the bytes on the line, the checksum right
// and the TransferData within one frame. With `soloTipiInviati` only S0, S1,
// S2 and S8 lines may appear (the file that is sent as it stands); empty
// lines are then refused too. A file without a line is Vuoto.
EsitoControlloFile ControlloFileSRecord(const QString& percorso, bool soloTipiInviati);
// A hex-text file: line 1 holds 22 hex digits, every later line is a
// non-empty run of hex pairs whose TransferData fits one frame, and at least
// one such line follows the identification (else Vuoto, as for an empty file).
EsitoControlloFile ControlloFileHex(const QString& percorso);

// A variator software file: line 1 its identification (22 hex digits), then
// S-record lines (empty lines passed over); without an S1 line it is Vuoto.
EsitoControlloFile ControlloFileVariatore(const QString& percorso);

// Service bytes of the longest TransferData (0x36 and the line's bytes).
inline constexpr int kMassimoServizio = 127;

// The lines of a text file without their line ends (CR LF or LF); false when
// it cannot be read.
bool LeggoRigheFile(const QString& percorso, QStringList& righe);

}  // namespace cadrix
