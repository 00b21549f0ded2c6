// State of the offline utility pages: the archive page's selection and
// clipboard, the folder chosen on the copy-to-media and diagram pages.
#pragma once
#include <QString>
#include <cstdint>

#include "base/Azzeramento.h"

namespace cadrix {

struct StatoArchivio {
    // Archive page: the selected folder (program folder + "/" + its tree
    // path with "\"), its node when it may be copied, deleted or renamed
    // (level 2 or deeper), the node a paste goes into, the selected file.
    QString PercorsoCartella;
    int32_t IndiceCartella = -1;
    int32_t IndiceDestinazione = -1;
    QString FileSelezionato;  // name with extension
    int32_t IndiceFile = -1;
    // What copy remembered for the next paste.
    QString CartellaOrigine;
    QString FileCopiato;
    // Copy to media: the ECU folder's tree path, empty while none is chosen.
    QString CartellaSceltaDisco;
    // Diagram page: the diagram folder's tree path, empty when not at the bottom.
    QString CartellaSceltaSchemi;
    bool operator==(const StatoArchivio&) const = default;
};

inline StatoArchivio Archivio_;
CADRIX_RECORD_STATO(Archivio_);

inline QString& PercorsoCartella = Archivio_.PercorsoCartella;
inline int32_t& IndiceCartella = Archivio_.IndiceCartella;
inline int32_t& IndiceDestinazione = Archivio_.IndiceDestinazione;
inline QString& FileSelezionato = Archivio_.FileSelezionato;
inline int32_t& IndiceFile = Archivio_.IndiceFile;
inline QString& CartellaOrigine = Archivio_.CartellaOrigine;
inline QString& FileCopiato = Archivio_.FileCopiato;
inline QString& CartellaSceltaDisco = Archivio_.CartellaSceltaDisco;
inline QString& CartellaSceltaSchemi = Archivio_.CartellaSceltaSchemi;

}  // namespace cadrix
