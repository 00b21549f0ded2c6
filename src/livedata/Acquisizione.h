// The acquisition file: the names and units lines and one line per sample,
// fields of 8 characters separated by ";", in the PC's code page, CR LF.
#pragma once
#include <QString>
#include <QStringList>

namespace cadrix {

struct RecordValoriCanali;

// Number of the channel list's recorded entries (id not negative, flag 1).
int CanaliRegistrati();
// The two header lines for the channel list and the texts of the moment.
QStringList IntestazioneAcquisizione();
// The data line of one sample with its first `celle` ECU cells.
QString RigaAcquisizione(const RecordValoriCanali& campione, int celle);
// The folder of the acquisition files: <program folder>/ARCHIVI/DIR_DATI.
QString CartellaAcquisizioni();
// The recording file a stored name stands for: the trimmed name when it is
// a ".ACQ" inside CartellaAcquisizioni() that can be read or is missing from
// an existing folder; "" for anything else.
QString FileAcquisizioneAmmesso(const QString& nome);

// A text right-aligned in 8 characters; of a longer one the last 8 are kept.
QString Campo8(const QString& testo);

}  // namespace cadrix
