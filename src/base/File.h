// File and folder helpers. Paths may use "\" or "/"; names are found without
// regard to case (platform/system/Paths.h).
#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>

namespace cadrix {

inline constexpr int16_t kSoloFile = 0;       // attribute: normal files only
inline constexpr int16_t kFileECartelle = 16; // attribute: files and folders

// True when an entry matches the path (the last component may hold "*" and
// "?"); a path ending in a separator looks for any entry inside the folder.
// False on no entry and on any error.
bool VerificoEsistenzaFile(const QString& percorso, int16_t attributi = kSoloFile);

// Names (as on disk) of the entries that VerificoEsistenzaFile would find, in
// listing order.
QStringList ElencoFile(const QString& percorso, int16_t attributi = kSoloFile);

// Makes every missing folder level of a path that ends in a separator; only
// levels followed by a separator are made. False on the first level that
// cannot be made (the levels made before stay).
bool CreoPercorso(const QString& percorso);

void TolgoSolaLettura(const QString& file);
bool CancelloCartella(const QString& cartella);
bool CopioCartella(const QString& origine, const QString& destinazione);

// Unloads the first loaded window whose trimmed, upper-cased name equals the
// argument (given in upper case). True when none matched or it unloaded;
// false when the window refused to unload.
bool ChiudoFinestraPerNome(const QString& nome);

}  // namespace cadrix
