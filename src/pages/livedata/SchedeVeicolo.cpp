/*
 * Holds what the vehicle card pages share: the placing of the nine boxes, the opening of the
 * archive, the filtered list and the copying of a chosen card into the boxes. The list is a pair
 * of list boxes filled together, one with the visible rows and one with the file identifiers, and
 * a row's index links them. AproSchede has to succeed first: the functions that fill or read the
 * list on a user's action do nothing while the table is closed.
 */
#include "pages/livedata/SchedeVeicolo.h"

#include "database/ArchivioVeicoli.h"
#include "base/Stato.h"
#include "database/Stato.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Label.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/TextBox.h"

namespace cadrix {

// Two columns 4800 apart, rows 420 apart. Boxes 7 and 8 break the even-odd pattern: 8 goes to the
// right of 6 at (4800, 1560), and 7 has row 4 to itself at (0, 1980).
std::pair<int32_t, int32_t> PostoScheda(int16_t i) {
    const int colonna = (i == 0 || i == 2 || i == 4 || i == 6 || i == 7) ? 0 : 1;
    const int riga = i == 7 ? 4 : i == 8 ? 3 : i / 2;
    return {colonna * 4800, 300 + riga * 420};
}

void DisponoScheda(forms::ControlArray<forms::Label>& etichette, forms::ControlArray<forms::TextBox>& scheda,
                   int32_t larghezzaEtichetta) {
    for (int16_t i = 0; i < 9; ++i) {
        const auto [x, y] = PostoScheda(i);
        etichette[i].Move(x + 120, y, larghezzaEtichetta, 300);
        // Box 7 is 7600 wide and reaches across both columns, which is why its row holds no other.
        if (i == 7) scheda[i].Move(x + 1820, y, 7600, 900);
        else scheda[i].Move(x + 1820, y, (i == 2 || i == 8) ? 1400 : 2800, 315);
        scheda[i].SetMaxLength(kLarghezzeScheda[i]);
    }
}

bool AproSchede() {
    // The table is tried only if the archive opened; false covers both failures.
    return AproArchivioVeicoli(CartellaApplicazione, QLatin1String(kArchivioVeicoli)) &&
           DatabaseArchivio.OpenTable(QStringLiteral("DATI"), TabellaDati) == dao::err::Ok;
}

void RiempioElencoSchede(forms::ListBox& elenco, forms::ListBox& nomi, const QString& marca, const QString& modello) {
    elenco.Clear();
    nomi.Clear();
    for (const VoceArchivio& v : ElencoArchivio(marca, modello)) {
        elenco.AddItem(v.Riga);
        nomi.AddItem(v.File);
    }
}

void FiltroSchede(int16_t casella, bool filtro, forms::ListBox& elenco, forms::ListBox& nomi,
                  const forms::ControlArray<forms::TextBox>& scheda) {
    // Only make and model narrow the list, so edits in the other boxes, or with the filter off,
    // leave it as it is.
    if (!filtro || (casella != 0 && casella != 1) || !TabellaDati.IsOpen()) return;
    RiempioElencoSchede(elenco, nomi, scheda[0].Text(), scheda[1].Text());
}

bool MostroSchedaElenco(const forms::ListBox& elenco, const forms::ListBox& nomi,
                        forms::ControlArray<forms::TextBox>& scheda) {
    const int32_t k = elenco.ListIndex();
    if (k < 0 || !TabellaDati.IsOpen()) return false;
    // The row carries make and model at fixed places, characters 0 to 49 and 50 to 99; the third
    // part of the key comes from the same index in the companion list.
    const QString riga = elenco.List(k);
    if (TabellaDati.SetIndex(QStringLiteral("PER_FILE")) != dao::err::Ok ||
        TabellaDati.Seek(QStringLiteral("="), {riga.left(50), riga.mid(50, 50), nomi.List(k).trimmed().toUpper()}) !=
            dao::err::Ok ||
        TabellaDati.NoMatch())
        return false;
    for (int16_t i = 0; i < 9; ++i) scheda[i].SetText(TestoCampo(TabellaDati.Fields(QLatin1String(kCampiScheda[i]))));
    return true;
}

bool ScelgoSchedaElenco(const forms::ListBox& elenco, const forms::ListBox& nomi,
                        forms::ControlArray<forms::TextBox>& scheda, bool& filtro) {
    if (elenco.ListIndex() < 0 || !TabellaDati.IsOpen()) return false;
    // Copying a card raises Change on the boxes; with the filter on, box 0 would refill the list
    // in the middle of the copy and lose the row. The flag must be the one the caller's Change
    // handler reads.
    filtro = false;
    const bool mostrata = MostroSchedaElenco(elenco, nomi, scheda);
    filtro = true;
    return mostrata;
}

QString TitoloSchedaVeicolo(const QString& titolo, const forms::ControlArray<forms::TextBox>& scheda) {
    // The boxes may hold padded text, so both names are trimmed to keep the blanks out of the
    // title.
    return ' ' + titolo + QStringLiteral(" - ") + scheda[0].Text().trimmed() + ' ' + scheda[1].Text().trimmed() + ' ';
}

}  // namespace cadrix
