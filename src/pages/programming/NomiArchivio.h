// Names of the calibration archive as the save and upload pages take them:
// make, model, ECU folder and file name are single path components inside
// USER_MAPS\<fuel>; the calibration files of an ECU folder listed by name.
#pragma once
#include <QString>
#include <cstdint>

namespace cadrix {

namespace forms {
class ListBox;
}

// A key the name boxes accept: Backspace, "#$%&()+-", digits, letters, "_".
bool TastoNomeAccettato(int16_t tasto);
// A name as it may be typed (or pasted): non-empty, every character a key of
// the set above.
bool NomeDigitabile(const QString& nome);
// A folder name picked in the tree: one path component (not empty, ".",
// "..", no separator, drive, wildcard or control character).
bool NomeComponente(const QString& nome);
// A field's name: the tree's name as it stands when the text is the one the
// tree gave, else a typed name.
bool NomeCampoValido(const QString& testo, const QString& dalAlbero);
// carburante\make\model\ECU: an ECU folder relative to the program folder.
QString CartellaRelativaArchivio(const QString& carburante, const QString& marca, const QString& modello,
                                 const QString& centralina);
// The ECU folder program folder\carburante\make\model\ECU of three trimmed
// names, when each is valid against its tree name and the folder exists;
// empty otherwise.
QString CartellaCentralinaEsistente(const QString& carburante, const QString& marca, const QString& modello,
                                    const QString& centralina, const QString& marcaAlbero,
                                    const QString& modelloAlbero, const QString& centralinaAlbero);
// "USER_MAPS\LPG" or "USER_MAPS\CNG" (any case).
bool CartellaCarburanteValida(const QString& cartella);
// The pair's folder, program folder + cartella + make + model + ECU, resolves
// inside the fuel folder (case-blind; an existing link out of it refused).
bool DentroCartellaCarburante(const QString& cartellaCarburante, const QString& cartella);

// Makes the folder of a pair: false when it is no folder afterwards.
bool CreoCartellaCoppia(const QString& cartella);
// A pair at `base` exists already: its calibration file, or with `copia` its raw copy.
bool CoppiaTaraturaEsistente(const QString& base, bool copia);
// The last archive folder (relative) and file name used, kept in the settings.
void RicordoUltimoSalvataggio(const QString& percorso, const QString& nome);

// Fills the list with the names (without extension) of the calibration files
// of the folder: EstensioneFileMappa, and with `copia` EstensioneImmagineMappa
// too, each name once.
void ListoFileTaratura(forms::ListBox& lista, const QString& cartella, bool copia);

// The pair of `immagine` at `base`: base + EstensioneFileMappa and, with
// `copia`, the raw copy base + EstensioneImmagineMappa. The copy is prepared
// beside its target first and put in place only after the calibration file
// was written, so a failure leaves the old pair as it was and no staging
// file. ScrivoFileMappa's result (99 when the copy failed, 61 when it found
// the disk full).
int16_t ScrivoCoppiaTaratura(const QString& immagine, const QString& base, bool copia);

}  // namespace cadrix
