#include "pages/livedata/SchedeVeicolo.h"

#include "base/ArchivioVeicoli.h"
#include "database/Stato.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/TextBox.h"

namespace cadrix {

void RiempioElencoSchede(forms::ListBox& elenco, forms::ListBox& nomi, const QString& marca, const QString& modello) {
    elenco.Clear();
    nomi.Clear();
    for (const VoceArchivio& v : ElencoArchivio(marca, modello)) {
        elenco.AddItem(v.Riga);
        nomi.AddItem(v.File);
    }
}

bool MostroSchedaElenco(const forms::ListBox& elenco, const forms::ListBox& nomi,
                        forms::ControlArray<forms::TextBox>& scheda) {
    const int32_t k = elenco.ListIndex();
    if (k < 0 || !TabellaDati.IsOpen()) return false;
    const QString riga = elenco.List(k);
    if (TabellaDati.SetIndex(QStringLiteral("PER_FILE")) != dao::err::Ok ||
        TabellaDati.Seek(QStringLiteral("="), {riga.left(50), riga.mid(50, 50), nomi.List(k).trimmed().toUpper()}) !=
            dao::err::Ok ||
        TabellaDati.NoMatch())
        return false;
    for (int16_t i = 0; i < 9; ++i) scheda[i].SetText(TestoCampo(TabellaDati.Fields(QLatin1String(kCampiScheda[i]))));
    return true;
}

}  // namespace cadrix
