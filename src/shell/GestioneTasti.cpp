/*
 * Draws the main menu's keys: the function row along the bottom, the exit key above it and the
 * option keys in two columns. A key gets its look by copying the picture and pointer of a template
 * image for its state, while its label takes the matching colour from StileTasti or StileUscita.
 * ImpostoColoriTasti fills those styles and must run before the drawing. DisegnoFunzioni comes
 * before RiempioOpzioni, which measures its rows from the top of the function keys. The Evidenzio
 * functions then repaint states without moving anything, reading the selection in PosizioneMenu
 * and the enabled flags in TabellaMenu.
 */
#include "shell/GestioneTasti.h"

#include "base/Lingua.h"
#include "base/Stato.h"
#include "link/Stato.h"
#include "platform/forms/MenuKeyFace.h"
#include "platform/forms/MenuKeyLabel.h"
#include "platform/forms/Units.h"
#include "shell/Registrazione.h"
#include "shell/SeqFasato.h"
#include "shell/Stato.h"

namespace cadrix {

namespace {

const QString kSezioneMenu = QString::fromLatin1(kFinestraSeqFasato);

bool funzioneValida(int16_t f) { return f >= 0 && f < kFunzioniMenu; }

// Neither index is checked here: callers test f with funzioneValida and keep i within the options
// of that function.
const VoceOpzioneMenu& voce(int16_t f, int16_t i) { return TabellaMenu[f].Opzioni[i]; }

// Picks the template image for a state, from the main set for function and exit keys or the
// secondary set for options. The result is nullptr when the key's parent is not the main menu or
// the state is unknown, and copioModello then leaves the key as it is.
forms::Image* modello(forms::Image& tasto, int16_t stato, bool principale) {
    auto* menu = dynamic_cast<SeqFasato*>(&tasto.Parent());
    if (!menu) return nullptr;
    switch (stato) {
    case kTastoNormale: return principale ? &menu->TastoMain : &menu->TastoSecondario;
    case kTastoPremuto: return principale ? &menu->TastoMainDown : &menu->TastoSecondarioDown;
    case kTastoDisabilitato: return principale ? &menu->TastoMainDisable : &menu->TastoSecondarioDisable;
    case kTastoEvidenziato: return principale ? &menu->TastoMainSel : &menu->TastoSecondarioSel;
    default: return nullptr;
    }
}

void copioModello(forms::Image& tasto, int16_t stato, bool principale) {
    forms::Image* m = modello(tasto, stato, principale);
    if (!m) return;
    tasto.SetPicture(m->Picture());
    forms::SetPointerWithIcon(tasto, m->MousePointer());
}

// The label takes over its key's pointer.
void puntatoreDa(forms::Control& etichetta, const forms::Image& tasto) {
    forms::SetPointerWithIcon(etichetta, tasto.MousePointer());
}

// Label centred vertically on its key, with the key's left and width.
void etichettaSuTasto(forms::Control& etichetta, const forms::Image& tasto) {
    etichetta.SetLeft(tasto.Left());
    etichetta.SetWidth(tasto.Width());
    etichetta.SetTop(tasto.Top() + tasto.Height() / 2 - etichetta.Height() / 2);
}

// The triples fill ColoriTasto in the order of its fields, so exchanging two triples exchanges the
// colours of two key states.
ColoriTasto colori(int r1, int g1, int b1, int r2, int g2, int b2, int r3, int g3, int b3, int r4, int g4,
                   int b4) {
    return {forms::RGB(r1, g1, b1), forms::RGB(r2, g2, b2), forms::RGB(r3, g3, b3), forms::RGB(r4, g4, b4)};
}

}  // namespace

// The result ends in a dot so that a caller only appends the option number: function kDiagnostica
// and option 2 give the text key "DIAGNOSTICA.2". An unknown function gives an empty string.
QString PrefissoOpzioni(int16_t f) {
    switch (f) {
    case kProgrammazione: return QStringLiteral("PROGRAMMAZIONE.");
    case kMessaPunto: return QStringLiteral("MESSAPUNTO.");
    case kDiagnostica: return QStringLiteral("DIAGNOSTICA.");
    case kUtilita: return QStringLiteral("UTILITA.");
    default: return QString();
    }
}

// Rebuilds every key style for the current edition. It also clears the selected function and
// option, so a caller that needs the current place must save it first.
void ImpostoColoriTasti() {
    const bool rvk = FlagEdizione.EdizioneRVK;
    const ColoriTasto funzione = rvk ? colori(0, 0, 0, 0, 0, 255, 192, 192, 192, 0, 0, 0)
                                     : colori(255, 255, 255, 0, 0, 0, 192, 192, 192, 255, 255, 255);
    const ColoriTasto opzione = rvk ? colori(0, 0, 0, 0, 0, 255, 192, 192, 192, 0, 0, 0)
                                    : colori(255, 255, 255, 255, 255, 255, 192, 192, 192, 255, 255, 255);
    for (int f = 0; f < kFunzioniMenu; ++f) {
        StileTasto& s = StileTasti[f];
        s = StileTasto{};
        s.ColoriFunzione = funzione;
        // This is the last valid index, not a count: a function with 5 options gets 4, and the
        // loop below colours options 0 to 4.
        s.UltimaOpzione = int16_t(kOpzioniFunzione[f] - 1);
        for (int i = 0; i <= s.UltimaOpzione; ++i) s.ColoriOpzione[i] = opzione;
    }
    StileUscita = StileTasto{};
    StileUscita.ColoriFunzione = funzione;
    PosizioneMenu.Funzione = -1;
    PosizioneMenu.Opzione = -1;
    Shell_.ColoriTastiImpostati = true;
}

bool ColoriTastiImpostati() { return Shell_.ColoriTastiImpostati; }

void ImpostoCaratteriTasti(forms::Control& etichetta, bool grande) {
    const FlagsEdizione& e = FlagEdizione;
    const bool arial = e.EdizioneDovrani || e.EdizioneQY || e.EdizioneRVK;
    forms::Font font = etichetta.Font();
    font.Name = arial ? QStringLiteral("Arial") : QStringLiteral("MS Sans Serif");
    font.Bold = true;
    font.Size = grande ? 10 : 8;
    etichetta.SetFont(font);
    // An auto-sized caption follows its new font.
    if (auto* l = dynamic_cast<forms::MenuKeyLabel*>(&etichetta); l && l->AutoSize()) l->SetAutoSize(true);
}

void ImpostoStatoFunzione(forms::Image& tasto, int16_t stato) { copioModello(tasto, stato, true); }

void ImpostoStatoOpzione(forms::Image& tasto, int16_t stato) { copioModello(tasto, stato, false); }

// Places and paints the function row and the exit key from the menu's current size, so it has to
// run again after a resize. Each key is hidden while it changes and shown once it is complete.
void DisegnoFunzioni() {
    SeqFasato* menu = MenuPrincipale();
    if (!menu) return;
    const int32_t larghezza = menu->ScaleWidth();
    const int32_t altezza = menu->ScaleHeight();
    for (int16_t f = 0; f < kFunzioniMenu; ++f) {
        forms::Image& tasto = menu->Funzione[f];
        forms::MenuKeyLabel& etichetta = menu->LabFunzione[f];
        tasto.SetVisible(false);
        etichetta.SetVisible(false);

        etichetta.SetCaption(LeggoTestoLingua(kSezioneMenu, QStringLiteral("FUNZIONE.%1").arg(f)));
        etichetta.SetTag(PrendoTastoRapido(etichetta.Caption()));
        ImpostoCaratteriTasti(etichetta, true);

        const ColoriTasto& c = StileTasti[f].ColoriFunzione;
        const bool abilitata = TabellaMenu[f].Abilitata;
        if (f != PosizioneMenu.Funzione) {
            ImpostoStatoFunzione(tasto, abilitata ? kTastoNormale : kTastoDisabilitato);
            etichetta.SetForeColor(abilitata ? c.ColoreNormale : c.ColoreDisabilitato);
        } else if (abilitata) {
            ImpostoStatoFunzione(tasto, kTastoPremuto);
            etichetta.SetForeColor(c.ColorePremuto);
        } else {
            // A selected function that has become disabled loses the selection, so RiempioOpzioni
            // afterwards shows no options for it.
            PosizioneMenu.Funzione = -1;
            ImpostoStatoFunzione(tasto, kTastoDisabilitato);
            etichetta.SetForeColor(c.ColoreDisabilitato);
        }

        // Slightly under a quarter of the menu: at a width of 1000 a key is 248 wide, and key 3
        // runs from 744 to 992.
        tasto.SetWidth(static_cast<int32_t>(larghezza * 0.995 / 4));
        tasto.SetLeft(f * tasto.Width());
        // Leaves a tenth of a key's height free below the row.
        tasto.SetTop(static_cast<int32_t>(altezza - 1.1 * tasto.Height()));
        etichettaSuTasto(etichetta, tasto);
        puntatoreDa(etichetta, tasto);
        tasto.SetVisible(true);
        etichetta.SetVisible(true);
    }

    forms::Image& uscita = menu->Uscita;
    forms::MenuKeyLabel& labUscita = menu->LabUscita;
    uscita.SetVisible(false);
    labUscita.SetVisible(false);
    // The exit key borrows its width and top from function key 0, so the loop above must have
    // placed that key first.
    uscita.SetWidth(menu->Funzione[0].Width());
    uscita.SetLeft(larghezza / 2 - uscita.Width() / 2);
    uscita.SetTop(menu->Funzione[0].Top() - uscita.Height());
    labUscita.SetCaption(LeggoTestoLingua(kSezioneMenu, QStringLiteral("USCITA")));
    labUscita.SetTag(PrendoTastoRapido(labUscita.Caption()));
    ImpostoCaratteriTasti(labUscita, true);
    etichettaSuTasto(labUscita, uscita);
    uscita.SetVisible(true);
    labUscita.SetVisible(true);
}

// Repaints the states with n as the highlighted key. Disabled wins over selected, and selected
// over highlighted; an n that matches no key just removes the highlight.
void EvidenzioFunzione(int16_t n) {
    SeqFasato* menu = MenuPrincipale();
    if (!menu) return;
    for (int16_t f = 0; f < kFunzioniMenu; ++f) {
        forms::Image& tasto = menu->Funzione[f];
        forms::MenuKeyLabel& etichetta = menu->LabFunzione[f];
        const ColoriTasto& c = StileTasti[f].ColoriFunzione;
        const bool corrente = f == PosizioneMenu.Funzione;
        if (!TabellaMenu[f].Abilitata) {
            ImpostoStatoFunzione(tasto, kTastoDisabilitato);
            etichetta.SetForeColor(c.ColoreDisabilitato);
        } else if (corrente) {
            ImpostoStatoFunzione(tasto, kTastoPremuto);
            etichetta.SetForeColor(c.ColorePremuto);
        } else if (f == n) {
            ImpostoStatoFunzione(tasto, kTastoEvidenziato);
            etichetta.SetForeColor(c.ColoreEvidenziato);
        } else {
            ImpostoStatoFunzione(tasto, kTastoNormale);
            etichetta.SetForeColor(c.ColoreNormale);
        }
        puntatoreDa(etichetta, tasto);
    }
    const ColoriTasto& u = StileUscita.ColoriFunzione;
    if (n == kTastoUscita) {
        // The selection can also hold the exit key's own number, which is why funzioneValida is
        // tested before the tables are indexed with it.
        const bool premuto = PosizioneMenu.Funzione == kTastoUscita;
        ImpostoStatoFunzione(menu->Uscita, premuto ? kTastoPremuto : kTastoEvidenziato);
        menu->LabUscita.SetForeColor(premuto ? u.ColorePremuto : u.ColoreEvidenziato);
    } else {
        ImpostoStatoFunzione(menu->Uscita, kTastoNormale);
        menu->LabUscita.SetForeColor(u.ColoreNormale);
    }
    // Runs after the state is set, because copying the template may have changed the key's
    // pointer.
    puntatoreDa(menu->LabUscita, menu->Uscita);
}

// Fills the option keys for the selected function. With no valid function selected, all of them
// stay hidden and without caption.
void RiempioOpzioni() {
    SeqFasato* menu = MenuPrincipale();
    if (!menu) return;
    for (int16_t i = 0; i < kTastiOpzione; ++i) {
        menu->Opzioni[i].SetVisible(false);
        menu->LabOpzioni[i].SetVisible(false);
        menu->Spunto[i].SetVisible(false);
        menu->LabOpzioni[i].SetCaption(QString());
        // The hot letter goes with the caption, so a hidden key does not keep the letter of the
        // function shown before.
        menu->LabOpzioni[i].SetTag(QString());
    }
    const int16_t f = PosizioneMenu.Funzione;
    if (!funzioneValida(f)) return;

    const int32_t larghezza = menu->ScaleWidth();
    // The height available to the options ends where the function row begins.
    const double t = menu->Funzione[0].Top();
    const QString prefisso = PrefissoOpzioni(f);

    // The function's options (of the calibration, those present) in two
    // columns: L + 1 rows on the left, the right column from row 1 again.
    std::vector<int16_t> indici;
    // The list holds option numbers. Position j decides only the place, while captions, colours
    // and ticks still go by the option number i, even when some options are absent.
    for (int16_t i = 0; i < kOpzioniFunzione[f]; ++i)
        if (f != kMessaPunto || voce(f, i).Presente) indici.push_back(i);
    const int n = static_cast<int>(indici.size());
    // The left column takes the extra key of an odd count: 5 options give 2, so rows 1 to 3 on the
    // left and 1 to 2 on the right; 6 give 2 as well, with three rows on each side.
    const int ultimaRigaSinistra = n % 2 ? n / 2 : n / 2 - 1;
    // The divisor is one more than the number of left rows, which leaves a margin at both ends.
    // With 5 options and t = 1000 the step is 245 and the rows are centred at 255, 500 and 745.
    // With no options the divisor is 1, so it never reaches zero.
    const double passo = 0.98 * t / (ultimaRigaSinistra + 2);

    for (int j = 0; j < static_cast<int>(indici.size()); ++j) {
        const int16_t i = indici[static_cast<size_t>(j)];
        forms::Image& tasto = menu->Opzioni[i];
        forms::MenuKeyLabel& etichetta = menu->LabOpzioni[i];
        const bool sinistra = j <= ultimaRigaSinistra;
        const int riga = sinistra ? j + 1 : j - ultimaRigaSinistra;
        const double centro = 0.01 * t + riga * passo;

        etichetta.SetCaption(LeggoTestoLingua(kSezioneMenu, prefisso + QString::number(i)).trimmed());
        etichetta.SetTag(PrendoTastoRapido(etichetta.Caption()));
        ImpostoCaratteriTasti(etichetta, false);

        tasto.SetWidth(larghezza / 4);
        // The columns are centred at one sixth and five sixths of the width: at 1200 the keys are
        // 300 wide and start at 50 and 850.
        const double centroColonna = sinistra ? larghezza / 6.0 : 5.0 * larghezza / 6.0;
        tasto.SetLeft(static_cast<int32_t>(centroColonna - tasto.Width() / 2.0));
        tasto.SetTop(static_cast<int32_t>(centro - tasto.Height() / 2.0));
        etichettaSuTasto(etichetta, tasto);

        const ColoriTasto& c = StileTasti[f].ColoriOpzione[i];
        const VoceOpzioneMenu& v = voce(f, i);
        ImpostoStatoOpzione(tasto, v.Abilitata ? kTastoNormale : kTastoDisabilitato);
        etichetta.SetForeColor(v.Abilitata ? c.ColoreNormale : c.ColoreDisabilitato);
        tasto.SetEnabled(v.Abilitata);
        puntatoreDa(etichetta, tasto);
        // Matters for functions other than kMessaPunto, whose absent options are not filtered out
        // above: they take up a row but stay hidden.
        tasto.SetVisible(v.Presente);
        etichetta.SetVisible(v.Presente);

        if (f == kMessaPunto) {
            forms::Image& spunto = menu->Spunto[i];
            spunto.SetLeft(tasto.Left() - spunto.Width());
            spunto.SetTop(tasto.Top() + tasto.Height() / 2 - spunto.Height() / 2);
            // The tick shows only on a page marked as changed, just left of its key; for other
            // functions it stays hidden from the clearing loop.
            spunto.SetVisible(v.Presente && PagineModificate[static_cast<size_t>(i)]);
        }
    }
}

// Repaints the option keys with n as the highlighted one. It changes neither place nor caption, so
// RiempioOpzioni must already have laid them out.
void EvidenzioOpzione(int16_t n) {
    SeqFasato* menu = MenuPrincipale();
    if (!menu) return;
    const int16_t f = PosizioneMenu.Funzione;
    if (!funzioneValida(f)) return;
    const StileTasto& stile = StileTasti[f];
    for (int16_t i = 0; i < kTastiOpzione; ++i) {
        forms::Image& tasto = menu->Opzioni[i];
        forms::MenuKeyLabel& etichetta = menu->LabOpzioni[i];
        // Keys past the function's last option have no colours or table entry to read, so they are
        // hidden and skipped.
        if (i > stile.UltimaOpzione) {
            tasto.SetVisible(false);
            etichetta.SetVisible(false);
            menu->Spunto[i].SetVisible(false);
            continue;
        }
        const ColoriTasto& c = stile.ColoriOpzione[i];
        const bool corrente = i == PosizioneMenu.Opzione;
        const bool abilitata = voce(f, i).Abilitata;
        if (i == n && corrente) {
            ImpostoStatoOpzione(tasto, kTastoPremuto);
            etichetta.SetForeColor(c.ColorePremuto);
        } else if (i == n) {
            // A disabled option under the highlight keeps the look it has.
            if (abilitata) {
                ImpostoStatoOpzione(tasto, kTastoEvidenziato);
                etichetta.SetForeColor(c.ColoreEvidenziato);
            }
        } else if (!corrente) {
            // Only unselected keys return to their resting look. The selected key, while n is
            // elsewhere, passes through no branch and keeps its last look.
            ImpostoStatoOpzione(tasto, abilitata ? kTastoNormale : kTastoDisabilitato);
            etichetta.SetForeColor(abilitata ? c.ColoreNormale : c.ColoreDisabilitato);
        }
        puntatoreDa(etichetta, tasto);
    }
}

// Returns the upper-cased character after the last '&' of a caption: "&Apri" gives "A", and "&Apri
// &file" gives "F". Without a '&' the result is empty, and one at the very end is ignored because
// the loop stops a character early.
QString PrendoTastoRapido(const QString& testo) {
    QString r;
    for (qsizetype i = 0; i + 1 < testo.size(); ++i)
        if (testo[i] == u'&') r = testo[i + 1].toUpper();
    return r;
}

}  // namespace cadrix
