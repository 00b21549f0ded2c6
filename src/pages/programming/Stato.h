// Shared state of ECU software, calibration files and programming. One
// record, reset by AzzeroStato.
#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>

#include "base/Azzeramento.h"
#include "link/Stato.h"

namespace cadrix {

// The programming file being sent: its lines, read when it is opened. A reset
// ({}) closes it.
struct FileInvio {
    QStringList righe;
    qsizetype prossima = 0;  // the next line to send
    bool aperto = false;
    bool fine() const { return prossima >= righe.size(); }

    bool operator==(const FileInvio&) const = default;
};

struct StatoProgrammazione {
    // The session continuation resumes the programming flows with these.
    QString FileDaProgrammare;               // first file of a programming run, empty none
    QString SecondoFileDaProgrammare;        // optional second file
    bool ProgrammazioneRifiutata = false;       // NO to programming on SalvaCDX
    int32_t TotaleByteProgrammazione = 0;       // 100 % of the progress: both files' sizes
    bool SoftwareInProgrammazione = false;      // the run sends a software image too
    int32_t IndiceNodoTaratura = 0;             // TaraturaA's tree node of UltimoPercorsoOnline
    // Path, without extension, of the calibration file the save page last wrote.
    QString PercorsoUltimoSalvataggio;
    // Tree node of UltimoPercorsoOnline on the save and upload pages (-1 none).
    int32_t IndiceNodoUltimoPercorso = -1;
    FileInvio FileInCorso;  // the file of NumeroFileProgrammazione (link/Stato.h)

    bool operator==(const StatoProgrammazione&) const = default;
};

inline StatoProgrammazione Programmazione_;
CADRIX_RECORD_STATO(Programmazione_);

inline QString& FileDaProgrammare = Programmazione_.FileDaProgrammare;
inline QString& SecondoFileDaProgrammare = Programmazione_.SecondoFileDaProgrammare;
inline bool& ProgrammazioneRifiutata = Programmazione_.ProgrammazioneRifiutata;
inline int32_t& TotaleByteProgrammazione = Programmazione_.TotaleByteProgrammazione;
inline bool& SoftwareInProgrammazione = Programmazione_.SoftwareInProgrammazione;
inline int32_t& IndiceNodoTaratura = Programmazione_.IndiceNodoTaratura;
inline int32_t& IndiceNodoUltimoPercorso = Programmazione_.IndiceNodoUltimoPercorso;
inline QString& PercorsoUltimoSalvataggio = Programmazione_.PercorsoUltimoSalvataggio;
inline FileInvio& FileInCorso = Programmazione_.FileInCorso;

}  // namespace cadrix
