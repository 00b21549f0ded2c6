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

// The hex value of up to `n` characters of `t` from 0-based `da`, reading
// stopped at the first non-digit.
int32_t ValoreHex(const QString& t, qsizetype da, qsizetype n);

// One's complement of the low byte of the sum of the hex pairs of `testo`
// (count, address and data digits): two upper-case hex digits.
QString CalcoloChecksumSRecord(const QString& testo);

// The TransferData bytes of an S-record line: the codes of characters 1 and
// 2, then one byte per hex pair from character 3 (checksum included).
QByteArray ConvertoRigaSRecord(const QString& riga);
// One byte per hex pair from character 1.
QByteArray ConvertoRigaHex(const QString& riga);

// Fields of the calibration identification area of an S-record file ("" when
// missing or of the wrong length, and for a file larger than any run's
// S-record file could be, which is not read).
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

// The memory range that a run's chain erases (31 02) and downloads into (34),
// both ends included; with `Variatore` the run also carries the variator's
// software (S1 lines). Fine < Inizio: no range is checked.
struct AreaProgrammazione {
    int32_t Inizio = 0;
    int32_t Fine = -1;
    bool Variatore = false;
};
inline constexpr int32_t kInizioAreaProgrammazione = 0xE0000;
inline constexpr int32_t kFineAreaTaratura = 0xE3FF0;  // calibration only
inline constexpr int32_t kFineAreaSoftware = 0xFBFF0;  // calibration and software
// The window a calibration file's own lines must lie in, whatever else the run carries.
inline constexpr AreaProgrammazione kAreaTaratura{kInizioAreaProgrammazione, kFineAreaTaratura, false};
// The range of a merged file's run: calibration only when no software file
// follows (`secondoFile` blank), else calibration and software.
AreaProgrammazione AreaFileUnito(const QString& secondoFile, bool variatore);

// An S-record line the merge leaves out: an S2 line whose address, as the
// merge reads it (characters 6-10), is 0xFBFF0 or above.
bool RigaEsclusaDallUnione(const QString& riga);
// A line of an S-record file lies in `area`: S0 and the count and end records
// (S5-S9) carry no data; an S2 line lies wholly inside (its first and last
// byte); an S1 line only when the run carries the variator's software; any
// other line (S3, S4) never. Syntax is not checked here.
bool RigaNellArea(const QString& riga, const AreaProgrammazione& area);

// The largest S-record file whose lines could all lie in `area` (each byte
// on a line of its own, with room for headers, the lines the merge leaves
// out and the variator's lines); a larger file is refused by its size unread.
qint64 DimensioneMassimaSRecord(const AreaProgrammazione& area);
// The same for a hex-text image (software, loader): the ECU's 1 MB address
// space at one byte a line.
inline constexpr qint64 kDimensioneMassimaHex = 4 * (qint64(1) << 20) + 65536;
// The same for a variator software file: its 64 kB at one byte a line.
inline constexpr qint64 kDimensioneMassimaVariatore = 14 * 65536 + 65536;

// The outcome of checking one file; `Riga` is the 1-based line that failed
// (0 when the file as a whole is refused).
struct EsitoControlloFile {
    // TroppoGrande: larger than its range could hold, refused unread.
    // FuoriArea: line `Riga` would program memory outside the run's range.
    // Sovrapposta: line `Riga` programs a byte an earlier line programs.
    enum class Esito { Valido, Vuoto, Illeggibile, RigaErrata, TroppoGrande, FuoriArea, Sovrapposta };
    Esito Risultato = Esito::Valido;
    int Riga = 0;
    bool Valido() const { return Risultato == Esito::Valido; }
};

// Every line of an S-record file: "S" and a type digit, even length, hex
// digits only, the count equal to the bytes on the line, the checksum right
// and the TransferData within one frame. With `soloTipiInviati` only S0, S1,
// S2 and S8 lines may appear (the file that is sent as it stands); empty
// lines are then refused too. A file without a line is Vuoto. With an `area`
// the file is first held to its largest size, then each line to the range
// (RigaNellArea; a line the merge leaves out passes when `soloTipiInviati`
// is false, as the merge drops it). No data line may program a byte an
// earlier one programs (S1 lines apart from S2 and S3, the variator's own
// memory).
EsitoControlloFile ControlloFileSRecord(const QString& percorso, bool soloTipiInviati,
                                        const AreaProgrammazione& area = {});
// A hex-text file: line 1 holds 22 hex digits, every later line is a
// non-empty run of hex pairs whose TransferData fits one frame, and at least
// one such line follows the identification (else Vuoto, as for an empty file).
EsitoControlloFile ControlloFileHex(const QString& percorso);

// A variator software file: line 1 its identification (22 hex digits), then
// S-record lines (empty lines passed over), no two of them for one address;
// without an S1 line it is Vuoto.
EsitoControlloFile ControlloFileVariatore(const QString& percorso);

// Service bytes of the longest TransferData (0x36 and the line's bytes).
inline constexpr int kMassimoServizio = 127;

// The lines of a text file without their line ends (CR LF or LF); false when
// it cannot be read or is larger than `massimo` bytes (then it is not read).
inline constexpr qint64 kMassimoRigheFile = qint64(64) << 20;
bool LeggoRigheFile(const QString& percorso, QStringList& righe, qint64 massimo = kMassimoRigheFile);
// The lines of a text held in memory, split as LeggoRigheFile splits a file.
QStringList RigheTesto(const QByteArray& testo);

// While one is alive, LeggoRigheFile reads each file once: later readers of
// the same unchanged file get the lines of the first read. For the checks
// before a run, which do not yield to events.
class LettureUniche {
public:
    LettureUniche();
    ~LettureUniche();
    LettureUniche(const LettureUniche&) = delete;
    LettureUniche& operator=(const LettureUniche&) = delete;
};

}  // namespace cadrix
