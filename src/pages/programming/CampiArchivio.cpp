/*
 * Keeps the make, model, ECU and name fields, the file list and the names taken from the tree in
 * step, whether the user types or picks a node. Each field's Tag holds the text it had on taking
 * the focus, and leaving make or model compares against it to find out whether what follows is
 * stale. ScelgoNodoArchivio refills everything from a tree path, AggiornoListaArchivio works from
 * the typed names, and both reach ListoFileArchivio once an ECU folder is known. The handlers copy
 * the struct, but its members are references, so the page's controls and strings must outlive
 * them.
 */
#include "pages/programming/CampiArchivio.h"

#include "base/MsgBox1.h"
#include "base/Stato.h"
#include "platform/forms/Beep.h"
#include "platform/forms/Keys.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/TreeView.h"
#include "pages/programming/GestoriDownload.h"
#include "pages/programming/NomiArchivio.h"

namespace cadrix {
namespace {

// The fields after `campo` (0 make .. 3 name; -1 all) and the list emptied.
void svuotoDopoCampo(const CampiArchivio& c, int campo) {
    // The array order is the field numbering: campo 1 starts at index 2 and empties ECU and name,
    // campo -1 starts at 0 and empties all four.
    forms::TextBox* campi[] = {&c.Marca, &c.Modello, &c.Centralina, &c.Nome};
    for (int i = campo + 1; i < 4; ++i) {
        campi[i]->SetText(QString());
        campi[i]->SetTag(QString());
    }
    c.Lista.Clear();
}

// Field `campo` (0 make, 1 model) set from a tree node's name, the later ones emptied.
void campoDalNodo(const CampiArchivio& c, forms::TextBox& testo, QString& albero, int campo, const QString& parte) {
    // Text and Tag get the same name, so a LostFocus with no typing in between finds no difference
    // and leaves the later fields alone.
    testo.SetText(parte);
    testo.SetTag(parte);
    albero = parte;
    svuotoDopoCampo(c, campo);
}

}  // namespace

void ColleghoCampiArchivio(const CampiArchivio& c, forms::Control* dopoNome, const std::function<void()>& entrata) {
    c.Albero.KeyPress = [c](int16_t& t) {
        if (t != forms::vbKeyReturn) return;
        t = 0;
        if (c.Albero.SelectedItem() > 0) c.Albero.NodeClick(c.Albero.SelectedItem());
    };
    forms::TextBox* campi[] = {&c.Marca, &c.Modello, &c.Centralina, &c.Nome};
    for (int i = 0; i < 4; ++i) {
        forms::TextBox* campo = campi[i];
        forms::Control* dopo = i < 3 ? campi[i + 1] : dopoNome;
        campo->KeyPress = [campo, dopo](int16_t& t) {
            // A locked field swallows Enter too, so the focus stays where it is.
            if (campo->Locked()) {
                t = 0;
                return;
            }
            if (t == forms::vbKeyReturn) {
                t = 0;
                if (dopo) dopo->SetFocus();
                return;
            }
            if (!TastoNomeAccettato(t)) t = 0;
        };
    }
    // The tag holds the name the field showed when it took the focus.
    for (forms::TextBox* campo : campi) {
        campo->GotFocus = [campo, entrata] {
            // Trimmed before it goes into the Tag; LostFocus trims as well, so outer spaces alone
            // never count as a new name.
            if (!campo->Locked()) campo->SetText(campo->Text().trimmed());
            campo->SetTag(campo->Text());
            if (entrata) entrata();
        };
    }
    for (int i : {0, 1}) {
        forms::TextBox* campo = campi[i];
        campo->LostFocus = [c, campo, i] {
            if (campo->Locked()) return;
            campo->SetText(campo->Text().trimmed());
            if (campo->Text() != campo->Tag()) svuotoDopoCampo(c, i);
            // Brought up to date so that a second LostFocus does not empty the fields again.
            campo->SetTag(campo->Text());
        };
    }
    c.Centralina.LostFocus = [c] { AggiornoListaArchivio(c); };
    c.Nome.LostFocus = [c] {
        if (!c.Nome.Locked()) c.Nome.SetText(c.Nome.Text().trimmed());
    };
    c.Lista.DblClick = [c] {
        if (c.Lista.ListIndex() >= 0) c.Nome.SetText(c.Lista.Text());
    };
}

void SvuotoCampiArchivio(const CampiArchivio& c) {
    svuotoDopoCampo(c, -1);
    c.MarcaAlbero.clear();
    c.ModelloAlbero.clear();
    c.CentralinaAlbero.clear();
}

void ScelgoNodoArchivio(const CampiArchivio& c, int32_t nodo, const QStringList& livelli) {
    // A path of one level leaves this empty, and AggiornoListaArchivio then does nothing.
    c.Carburante.clear();
    // The whole path is replayed from the top: for USER_MAPS\LPG\A\B\C levels 0 and 1 empty the
    // page and set the fuel folder to USER_MAPS\LPG, then A, B and C fill make, model and ECU.
    for (int livello = 0; livello < livelli.size(); ++livello) {
        const QString& parte = livelli[livello];
        switch (livello) {
        case 0:
        case 1:
            SvuotoCampiArchivio(c);
            if (livello == 1) c.Carburante = livelli[0] + QLatin1Char('\\') + parte;
            break;
        case 2: campoDalNodo(c, c.Marca, c.MarcaAlbero, 0, parte); break;
        case 3: campoDalNodo(c, c.Modello, c.ModelloAlbero, 1, parte); break;
        case 4: {
            c.Centralina.SetText(parte);
            c.CentralinaAlbero = parte;
            const QString percorso = c.Albero.FullPath(nodo);
            ListoFileArchivio(c, CartellaApplicazione + QLatin1Char('\\') + percorso);
            const bool ultimo = percorso.trimmed().compare(UltimoPercorsoOnline.trimmed(), Qt::CaseInsensitive) == 0;
            c.Nome.SetText(ultimo ? UltimoFileOnline : QString());
            break;
        }
        default: break;
        }
    }
}

void AggiornoListaArchivio(const CampiArchivio& c) {
    if (c.Centralina.Locked() || c.Carburante.trimmed().isEmpty()) return;
    const QString marca = c.Marca.Text().trimmed(), modello = c.Modello.Text().trimmed(),
                  centralina = c.Centralina.Text().trimmed();
    if (marca.isEmpty()) {
        c.Lista.Clear();
        c.Modello.SetText(QString());
        c.Centralina.SetText(QString());
    } else if (modello.isEmpty()) {
        c.Lista.Clear();
        c.Marca.SetText(QString());
        c.Centralina.SetText(QString());
    } else if (centralina.isEmpty()) {
        c.Lista.Clear();
    } else {
        // The tree's names go along with the typed ones; an empty answer means there is no folder
        // to list.
        const QString cartella = CartellaCentralinaEsistente(c.Carburante, marca, modello, centralina, c.MarcaAlbero,
                                                             c.ModelloAlbero, c.CentralinaAlbero);
        if (!cartella.isEmpty()) ListoFileArchivio(c, cartella);
        else c.Lista.Clear();
    }
}

void ListoFileArchivio(const CampiArchivio& c, const QString& cartella) {
    ListoFileTaratura(c.Lista, cartella, FlagEdizione.EdizioneNRK);
}

bool ConfermoSovrascrittura() {
    forms::Beep();
    // Any answer but 6 (vbYes) counts as a refusal and beeps a second time.
    if (VisualizzoMessaggio(TestoSegnalazione("SEGNALAZIONE_8"), 36, TestoSegnalazione("TITOLO_1"), 1) == 6) return true;
    forms::Beep();
    return false;
}

}  // namespace cadrix
