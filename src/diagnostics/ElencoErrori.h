// The ECU's stored faults: the texts of one fault, its repair guidance, the
// list taken from a 0x58 reply, the diagnostic report's header and the line
// of the CSV export.
#pragma once
#include "link/Risposta.h"
#include "replies/Stato.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace cadrix {

// The texts' section of the ECU information: the page VisInf's and the
// report header's field labels and the program's description.
inline constexpr char kSezioneVisInf[] = "VISINF";

// Name, error type, state and the state cell's colours of one entry.
RecordTestiErrore LeggoTestiErrore(const VoceElencoErrori& voce);
// The guidance lines of a code for its status, each ended by CR LF ("" none).
QString LeggoDescrizioneErrore(const QString& codice, uint8_t stato);

// The faults of a 0x58 reply into ElencoErrori: one entry per complete
// triple the reply carries, at most n and 51; every other entry empty.
// Gives n as received (0 without it).
int ElencoDaRisposta(const Risposta& risposta);
// Entries filled by the last list (up to the first blank one).
int VociElencoErrori();

// ECU text made safe for the report and the CSV: control characters and ";"
// become blanks, so the width stays.
QString TestoCentralina(const QString& testo);

// The report's header for a list of n faults, line by line.
QStringList IntestazioneRapporto(int n);
// Writes the header as the report's new content; the old report goes only
// once the new one is whole. False when it cannot be written (nothing changed).
bool ScrivoIntestazioneRapporto(int n);

QString PercorsoCSVDiagnosi();
// The export's line (without its line end): the identification, the count
// as shown and the codes of the grid's rows.
QString RigaCSVDiagnosi(const QString& nErrori, const QStringList& codici);
// Appends one whole line to the CSV (its folder made first); false when it
// cannot be written (the file then as it was).
bool AccodoRigaCSVDiagnosi(const QString& riga);

}  // namespace cadrix
