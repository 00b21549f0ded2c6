// The vehicle archive ARCHIVI/ARCHDATI.MDB: table DATI, one vehicle card per
// recording, and its two indexes; the walk of the cards by make and model
// that the recording set-up page and the acquisition archive page list.
#pragma once
#include <QString>
#include <QVariant>
#include <vector>

namespace cadrix {

inline constexpr const char* kArchivioVeicoli = "ARCHDATI.MDB";

// Opens <cartella>/ARCHIVI/<nome> exclusively into DatabaseArchivio, made
// when missing, with table DATI and the indexes PER_MARCAMOD and PER_FILE in
// place. A damaged file is repaired at most once per call and the failed step
// tried again; a file the engine cannot read is left as it is. False when the
// schema could not be made sure (DatabaseArchivio may still be open).
bool AproArchivioVeicoli(const QString& cartella, const QString& nome);
// Closes TabellaDati, then DatabaseArchivio; each step ignores its failure.
void ChiudoArchivioVeicoli();

// One card of the list: make (trimmed, upper case) and model (trimmed), each
// padded or cut to 50 characters, and the card's FILE as stored.
struct VoceArchivio {
    QString Riga;
    QString File;
};
// The cards from the first at or after (marca, modello) on PER_MARCAMOD, as
// long as the make begins with `marca` and the model with `modello` (trimmed,
// letter case not counting); a card with a Null make or model is passed over.
std::vector<VoceArchivio> ElencoArchivio(const QString& marca, const QString& modello);

// The card box widths of DATI's fields 0..8.
inline constexpr int kLarghezzeScheda[9] = {50, 50, 4, 25, 50, 50, 50, 300, 10};
inline const char* const kCampiScheda[9] = {"MARCA", "MODELLO", "ANNO", "SIGLA_MOTORE", "TIPO_CENTR",
                                             "RIDUTTORE", "MISCELATORE", "NOTE", "FILE"};
// The text of a card field: a Null reads as "".
QString TestoCampo(const QVariant& valore);

// The card's characters for make, model and FILE: letters, digits, blank
// and ( ) - _ [ ].
bool CarattereScheda(QChar c);
// True when the text is not empty once trimmed and holds card characters only.
bool NomeScheda(const QString& testo);

}  // namespace cadrix
