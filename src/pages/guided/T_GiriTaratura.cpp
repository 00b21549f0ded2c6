// The RPM-signal page's calibration frame: the automatic count of the signal
// pulses and its result, the signal parameters panel and the variator
// software list.
#include "base/Colori.h"
#include "pages/guided/Registrazione.h"
#include "pages/guided/T_Giri.h"

#include "base/Conversioni.h"
#include "base/Lingua.h"
#include "base/Stato.h"
#include "calibration/ModelloGiri.h"
#include "calibration/SegnaleGiri.h"
#include "calibration/Stato.h"
#include "link/Principale.h"
#include "link/Stato.h"
#include "livedata/Stato.h"
#include "pages/guided/Stato.h"
#include "platform/basic/Basic.h"
#include "platform/forms/Beep.h"
#include "platform/forms/Keys.h"
#include "platform/forms/Timer.h"
#include "pages/programming/SRecord.h"

#include <algorithm>
#include <optional>

namespace cadrix {

namespace {

// Serves both as the boxes' maximum length and as the width DatiTarRPM_LostFocus pads to, so a
// padded value still fits its box.
constexpr int kLarghezzaCampo = 8;

// Tests bit 3 of the model's configuration, not the option buttons: 0x0A gives true, 0x02 false.
// After Esc it therefore follows the restored value.
bool semiSequenzialeRilevato() { return (basic::CLng(ParametriGiri.ConfigurazioneGiri.Valore) & 0x08) != 0; }

// The pulse count's one-byte field.
constexpr double kMassimoImpulsi = 255;

void visibile(forms::Control& c, bool si) {
    c.SetVisible(si);
    c.SetEnabled(si);
}

// The foot of panels 0 and 1: the red message line at `alto`, OK and Esc below.
void piedePannello(forms::Label& segnalazione, int32_t alto, forms::CommandButton& ok, forms::CommandButton& esci) {
    segnalazione.Move(240, alto, 7800, 400);
    segnalazione.SetAlignment(2);
    segnalazione.SetBackStyle(0);
    segnalazione.SetForeColor(kRosso);
    ok.Move(2500, 3300, 1500, 450);
    esci.Move(4300, 3300, 1500, 450);
}

const TestiSezione testoTaratura(QString::fromLatin1(kFinestraT_Giri));

// The model record behind field i of DatiTarRPM (nullptr for the list slots).
RecordParametroLimiti* recordCampo(int16_t i) {
    // Slots 2, 3 and 6 have no record because lists replace those boxes. A caller that
    // dereferences the result unchecked, as ImpostoCampiSegnaleGiri does, must pass only 0, 1, 4,
    // 5 or 7.
    ModelloParametriGiri& g = ParametriGiri;
    switch (i) {
    case 0: return &g.ImpulsiRPM;
    case 1: return &g.TOut_Safety;
    case 4: return &g.TOnMaxExtraInj;  // record 381
    case 5: return &g.GiriMaxAttendibilita;
    case 7: return &g.TOnMinCutoff;    // record 373
    default: return nullptr;
    }
}

QString formatoCampoGiri(const RecordParametroLimiti& r) {
    return FormatoValore(r.Formato);
}

// A field's text read as a number, with "," or "." as the separator.
bool numericoGiri(const QString& t) { return !t.isEmpty() && basic::IsNumeric(QString(t).replace(u',', u'.')); }

// The live cell of the pulse count over 30 injections; nothing when it is no number.
std::optional<double> conteggio() {
    // Zero and negative counts are returned as they are; each caller decides what to do with them.
    const QString c = TabellaValoriCanali[0].Cella[1].trimmed();
    if (!numericoGiri(c)) return std::nullopt;
    return ConvertoTestoInNumero(c);
}

const QStringList& elencoDP() {
    // The model stores the position in this list, not the percentage: "25" is kept as 4. Changing
    // the number or order of the entries changes the meaning of stored values, and the 0 to 12
    // clamp in selezionoListe must match.
    static const QStringList l{"0", "6", "13", "19", "25", "31", "38", "44", "50", "56", "63", "69", "75"};
    return l;
}
const QStringList& elencoWinTON() {
    // Unlike elencoDP, these entries are stored by value: choosing "12.5" puts 12.5 in the model.
    static const QStringList l{"3.125", "6.25", "12.5", "25", "50", "100"};
    return l;
}

int32_t voceUguale(forms::ComboBox& c, double v) {
    // The comparison is exact and the first equal entry wins. A model value lying between two
    // entries gives -1, and the caller chooses between keeping the selection and falling back.
    for (int32_t i = 0; i < c.ListCount(); ++i)
        if (ConvertoTestoInNumero(c.List(i)) == v) return i;
    return -1;
}

}  // namespace

void T_Giri::costruiscoTaratura() {
    BoxTaratura.Move(120, 1800, 8600, 4350);
    // The three panels share one rectangle inside BoxTaratura, so only one may be visible at a
    // time. They start hidden and are switched by ImpostoStatoPaginaGiri and by OK on panel 0.
    BoxTGiri.Each([](forms::Frame& f, int16_t) {
        f.Move(120, 240, 8300, 3950);
        f.SetBorderStyle(0);
        visibile(f, false);
    });
    visibile(BoxTaratura, false);

    // Panel 0.
    MsgGiri.Move(240, 300, 7800, 1200);
    MsgGiri.SetAlignment(2);
    MsgGiri.SetBackStyle(0);
    piedePannello(SegnalazioneGiri0, 1700, TastoOKGiri0, TastoEsciGiri0);

    // Panel 1.
    LabTGiri[0].Move(240, 300, 4400, 380);
    GiriUC.Move(4700, 240, 1200, 450);
    LabTGiri[1].Move(6000, 300, 800, 380);
    LabTGiri[2].Move(240, 1000, 4400, 380);
    TipoSRPM.Move(4700, 940, 3400, 450);
    for (forms::Label* l : {&GiriUC, &TipoSRPM}) {
        l->SetBorderStyle(1);
        l->SetAlignment(2);
    }
    Msg_Giri.Move(240, 1700, 7800, 400);
    Msg_Giri.SetBackStyle(0);
    piedePannello(SegnalazioneGiri1, 2300, TastoOKGiri1, TastoEsciGiri1);
    visibile(TastoManualeGiri, false);

    // Panel 2: the labels in two columns, each field after its label.
    struct Riga {
        // Index into LParGiri; unita below is an index into MisGiri, while colonna and riga are
        // grid cells turned into coordinates by the loop that follows.
        int16_t etichetta;
        forms::Control* campo;
        int16_t unita;  // -1 none
        int colonna, riga;
    };
    const Riga righe[] = {
        {0, &TipoSegnaleGiri, -1, 0, 0},  {1, &DatiTarRPM[0], -1, 0, 1}, {2, &DatiTarRPM[1], 0, 0, 2},
        {3, &PercSafTON, 1, 0, 3},        {4, &DatiTarRPM[4], 2, 0, 4},  {5, &DatiTarRPM[5], 3, 1, 5},
        {6, &PercWinDP, 4, 1, 1},         {7, &PercWinTON, 5, 1, 2},     {8, &DatiTarRPM[7], 6, 1, 3},
        {9, &cmbConfFonica, -1, 1, 0},    {10, &cmbSWVariatore, -1, 1, 4},
    };
    const char* unita[] = {"ms", "%", "ms", "rpm", "%", "%", "ms"};
    for (int16_t u = 0; u < 7; ++u) MisGiri[u].SetCaption(QLatin1String(unita[u]));
    MisGiri[7].SetVisible(false);
    for (const Riga& r : righe) {
        // Columns are 4150 apart and rows 480. PercWinTON, at column 1 and row 2, gets x = 4210
        // and y = 1080: its field starts at 4210 + 2000 + 50 = 6260 and its unit at 4210 + 3200 =
        // 7410.
        const int32_t x = 60 + 4150 * r.colonna;
        const int32_t y = 120 + 480 * r.riga;
        // The signal type takes most of its row: its entries are the longest.
        const int32_t etichetta = r.campo == &TipoSegnaleGiri ? 1200 : 2000;
        LParGiri[r.etichetta].Move(x, y + 40, etichetta, 380);
        // Only these three lists are widened, and none has a unit. The percentage lists stay 1100
        // wide, ending at x + 3150, just before their unit label at x + 3200.
        const bool lista = r.campo == &TipoSegnaleGiri || r.campo == &cmbConfFonica || r.campo == &cmbSWVariatore;
        r.campo->Move(x + etichetta + 50, y, r.campo == &TipoSegnaleGiri ? 2800 : lista ? 2000 : 1100, 380);
        if (r.unita >= 0) MisGiri[r.unita].Move(x + 3200, y + 40, 600, 380);
    }
    // Takes the field position of column 1, row 5, just under cmbSWVariatore. DatiTarRPM[5] is
    // laid out in the same cell but stays hidden, so the two do not clash.
    lblVerEcuQvr.Move(4210 + 2050, 120 + 480 * 5, 2000, 380);
    for (int16_t i : {2, 3, 6}) visibile(DatiTarRPM[i], false);
    // Highest reliable rpm: kept in the model, never shown.
    for (forms::Control* c : {static_cast<forms::Control*>(&DatiTarRPM[5]), static_cast<forms::Control*>(&LParGiri[5]),
                              static_cast<forms::Control*>(&MisGiri[3])})
        c->SetVisible(false);
    DatiTarRPM.Each([this](forms::TextBox& b, int16_t i) {
        b.SetMaxLength(kLarghezzaCampo);
        b.SetAlignment(1);
        b.GotFocus = [this, i] { DatiTarRPM_GotFocus(i); };
        b.KeyPress = [this, i](int16_t& k) { DatiTarRPM_KeyPress(i, k); };
        b.LostFocus = [this, i] { DatiTarRPM_LostFocus(i); };
    });
    for (const QString& t : ElencoSafetyTOn()) PercSafTON.AddItem(t);
    for (const QString& t : elencoDP()) PercWinDP.AddItem(t);
    for (const QString& t : elencoWinTON()) PercWinTON.AddItem(t);
    for (forms::ComboBox* c : {&PercSafTON, &PercWinDP, &PercWinTON, &cmbConfFonica}) {
        // The pointer is captured by value because the loop variable is gone by the time a key
        // arrives. Return is zeroed so that the list does not also process it.
        c->KeyPress = [c](int16_t& k) {
            if (k == forms::vbKeyReturn) {
                k = 0;
                c->Parent().FocusNext();
            }
        };
    }
    TastoTarGiri[0].Move(60, 120 + 480 * 6, 3000, 450);
    TastoOKGiri2.Move(4300, 3400, 1500, 450);
    TastoEsciGiri2.Move(6100, 3400, 1500, 450);

    TastoTarGiri.Wire([this](forms::CommandButton& b, int16_t i) { b.Click = [this, i] { TastoTarGiri_Click(i); }; });
    // The index passed on is the panel number, which is how the shared OK and Esc handlers tell
    // the three pairs of buttons apart.
    for (int16_t i = 0; i < 3; ++i) {
        TastoOKGiri[i].Click = [this, i] { TastoOKGiri_Click(i); };
        TastoEsciGiri[i].Click = [this, i] { TastoEsciGiri_Click(i); };
    }
    AttesaCalGiri.OnTimer = [this] { AttesaCalGiri_Timer(); };
    TipoSegnaleGiri.Click = [this] { TipoSegnaleGiri_Click(); };
    cmbConfFonica.Click = [this] { cmbConfFonica_Click(); };
    cmbSWVariatore.Click = [this] { cmbSWVariatore_Click(); };
}

// ---- Panels -------------------------------------------------------------------------

void T_Giri::ImpostoStatoPaginaGiri(int16_t stato) {
    // State 0 opens the measuring panel and state 1 the parameters panel, which is panel 2. The
    // result panel has no state here: it is reached only through OK on panel 0, once there is a
    // count to show.
    if (stato != 0 && stato != 1) return;
    if (stato == 0) {
        MsgGiri.SetCaption(testoTaratura(QStringLiteral("MSGGIRI.0")));
        SegnalazioneGiri[0].SetCaption(QString());
    }
    visibile(BoxTaratura, true);
    const int16_t pannello = stato == 0 ? 0 : 2;
    BoxTGiri.Each([pannello](forms::Frame& f, int16_t i) {
        f.Move(120, 240, f.Width(), f.Height());
        visibile(f, i == pannello);
    });
    // While the frame is open, the source, injection mode and crossing cannot be changed
    // underneath it. ChiudoTaraturaGiri gives them back except for Avanzate, which it leaves to
    // its callers.
    for (forms::Control* c : {static_cast<forms::Control*>(&Avanzate), static_cast<forms::Control*>(&BoxAbil),
                              static_cast<forms::Control*>(&BoxIniezione), static_cast<forms::Control*>(&IncrocioInj)})
        c->SetEnabled(false);
    Tasti.Abilito(false);
    if (stato == 0) {
        // Off and then on, so that a measurement repeated while the timer is running starts a full
        // new wait.
        AttesaCalGiri.SetEnabled(false);
        AttesaCalGiri.SetEnabled(true);
        // Neither button works until the first tick of AttesaCalGiri, so a count cannot be
        // accepted as soon as the panel opens.
        TastoOKGiri[0].SetEnabled(false);
        TastoEsciGiri[0].SetEnabled(false);
        return;
    }
    ImpostoCampiSegnaleGiri();
    const double s = ParametriGiri.SorgenteGiri.Valore;
    // TipoSegnaleGiri_Click returns at once while the list is disabled. The selections made below
    // therefore cannot load a signal type over the model's parameters; the list is enabled again
    // only after the last of them.
    TipoSegnaleGiri.SetEnabled(false);
    // Only source 1 has a choice of signal types. Any other source gets a single entry with the
    // caption of its own option button, and the pulse count is typed by hand.
    if (s != 1) {
        TipoSegnaleGiri.Clear();
        if (s >= 0 && s < 3) TipoSegnaleGiri.AddItem(AbilSensGiri[int16_t(s)].Caption());
        DatiTarRPM[0].SetLocked(false);
        MinImpulsi.Clear();
        MaxImpulsi.Clear();
        // The range lists and the variator codes are read by the position of the signal type, so
        // each gets one placeholder to stay as long as the one-entry type list.
        MinImpulsi.AddItem(QStringLiteral("-1"));
        MaxImpulsi.AddItem(QStringLiteral("-1"));
        CodiciVariatoreSegnaleGiri = QStringList{QString()};
        TipoSegnaleGiri.SetListIndex(0);
    } else {
        RiempioListeSegnaleGiri(ParametriGiri.ConfigurazioneGiri.Valore, TipoSegnaleGiri, MinImpulsi, MaxImpulsi);
        TipoSegnaleGiri.SetListIndex(0);
        DatiTarRPM[0].SetLocked(false);
        // Looks for the type whose item data equals the pulses in the model, starting at 1 because
        // entry 0 means no type. With a model value of 60, the first entry carrying 60 is
        // selected; if none matches, entry 0 stays and the pulses remain editable.
        for (int32_t i = 1; i < TipoSegnaleGiri.ListCount(); ++i) {
            if (TipoSegnaleGiri.ItemData(i) == ParametriGiri.ImpulsiRPM.Valore) {
                TipoSegnaleGiri.SetListIndex(i);
                // With a listed type the pulses follow from the type, so the box can be read but
                // not edited.
                DatiTarRPM[0].SetLocked(true);
                break;
            }
        }
        TipoSegnaleGiri.SetEnabled(true);
    }
    // Must come last: it reads the selected type and the code list prepared above.
    SelezionaSwVariatore();
}

void T_Giri::ImpostoCampiSegnaleGiri() {
    const ModelloParametriGiri& g = ParametriGiri;
    const double s = g.SorgenteGiri.Valore;
    // Loads one box from its record, shows the accepted range as a tool tip, and clears the red
    // background left by an earlier refusal.
    auto campo = [this](int16_t i) {
        const RecordParametroLimiti& r = *recordCampo(i);
        const QString f = formatoCampoGiri(r);
        DatiTarRPM[i].SetText(basic::Format(r.Valore, f));
        DatiTarRPM[i].SetToolTipText(basic::Format(r.Minimo, f) + QStringLiteral("...") + basic::Format(r.Massimo, f));
        DatiTarRPM[i].SetBackColor(kBianco);
    };
    visibile(TastoTarGiri[0], s != 0);
    // Filled even when source 0 hides the box, because ControlloDati_Giri and OK read the text of
    // hidden boxes too. The same holds for box 5, which is never shown.
    campo(0);
    visibile(DatiTarRPM[0], s != 0);
    LParGiri[1].SetVisible(DatiTarRPM[0].Visible());
    campo(1);
    visibile(PercSafTON, true);
    visibile(PercWinDP, true);
    campo(4);
    campo(5);
    visibile(PercWinTON, s != 1);
    LParGiri[7].SetVisible(PercWinTON.Visible());
    MisGiri[5].SetVisible(PercWinTON.Visible());
    campo(7);
    selezionoListe();
}

void T_Giri::selezionoListe(bool letturaBlocco) {
    const ModelloParametriGiri& g = ParametriGiri;
    // When no entry equals the model's value the current selection is left alone.
    if (const int32_t i = voceUguale(PercSafTON, g.PercSafetyTOn.Valore); i >= 0) PercSafTON.SetListIndex(i);
    // The value is used directly as a list position, so the clamp keeps an out-of-range one within
    // the 13 entries: 4 selects "25", and 20 selects the last entry, "75".
    const double dp = std::clamp(g.PercWinDP.Valore, 0.0, 12.0);
    PercWinDP.SetListIndex(static_cast<int32_t>(dp));
    const int32_t w = voceUguale(PercWinTON, g.PercWinTON.Valore);
    if (w >= 0 || letturaBlocco) PercWinTON.SetListIndex(std::max(0, w));
}

void T_Giri::ChiudoTaraturaGiri() {
    // Stopped first, so that a late tick cannot enable buttons or restart the wait after the frame
    // has closed.
    AttesaCalGiri.SetEnabled(false);
    TaraturaInCorso = -1;
    BoxAbil.SetEnabled(true);
    BoxIniezione.SetEnabled(true);
    // The crossing is enabled only if the page is showing it; a hidden box stays disabled.
    IncrocioInj.SetEnabled(IncrocioInj.Visible());
    Tasti.Abilito(true);
    visibile(BoxTaratura, false);
    if (!ModoGuidato && Esci.Visible()) Esci.SetFocus();
}

bool T_Giri::PrendoParametriGiri(double configurazione, double sorgente) {
    // For source 1 this only refills the lists and reports success, since the parameters depend on
    // the type chosen later. Any other source has a single row, and the result tells whether it
    // was obtained.
    if (sorgente == 1) {
        RiempioListeSegnaleGiri(configurazione, TipoSegnaleGiri, MinImpulsi, MaxImpulsi);
        return true;
    }
    return PrendoRigaSorgenteGiri(configurazione, static_cast<int>(sorgente));
}

// ---- Measuring and result ---------------------------------------------------------------

void T_Giri::Avanzate_Click() {
    // The panel depends on the signal source, so nothing opens until one of the option buttons is
    // selected.
    bool scelta = false;
    AbilSensGiri.Each([&scelta](forms::OptionButton& o, int16_t) { scelta = scelta || o.Value(); });
    if (scelta) ImpostoStatoPaginaGiri(1);
}

void T_Giri::TastoTarGiri_Click(int16_t) { ImpostoStatoPaginaGiri(0); }

void T_Giri::AttesaCalGiri_Timer() {
    // Works as a single wait that is renewed by hand. Esc is available from the first tick, but OK
    // only once the state cell is non-zero; until then the timer starts again and checks at the
    // next tick.
    AttesaCalGiri.SetEnabled(false);
    TastoEsciGiri[0].SetEnabled(true);
    if (TabellaValoriCanali[0].StatoCentralina[0] != 0) {
        TastoOKGiri[0].SetEnabled(true);
        return;
    }
    AttesaCalGiri.SetEnabled(true);
    // Opening the panel disabled the page's own buttons. If the state is still zero after a full
    // wait, the exit is given back so the user can leave the page without a result.
    if (ModoGuidato) EsciTar.SetEnabled(true);
    else if (!Esci.Enabled()) Esci.SetEnabled(true);
}

void T_Giri::TastoOKGiri_Click(int16_t i) {
    ModelloParametriGiri& g = ParametriGiri;
    if (i == 0) {
        // A count of 0 is let through here: the result panel then shows it, and MostroRisultato
        // keeps that panel's OK disabled.
        const auto n = conteggio();
        if (!n || *n < 0) {
            forms::Beep();
            SegnalazioneGiri[0].SetCaption(testoTaratura(QStringLiteral("SEGNALAZIONEGIRI.0")));
            return;
        }
        SegnalazioneGiri[0].SetCaption(QString());
        visibile(BoxTGiri[0], false);
        visibile(BoxTGiri[1], true);
        SegnalazioneGiri[1].SetCaption(QString());
        // From here on the live record also evaluates the count; the direct call below fills the
        // panel at once instead of waiting for the next record.
        TaraturaInCorso = kTaraturaGiri;
        MostroRisultato();
        return;
    }
    if (i == 1) {
        // Evaluation stops before the lookup, so the type and limits being confirmed are the last
        // ones shown.
        TaraturaInCorso = -1;
        if (!CercoParametriSegnaleGiri(g.ConfigurazioneGiri.Valore, TipoSegnaleRilevato, LimitiSegnaleRilevato[0],
                                       LimitiSegnaleRilevato[1])) {
            forms::Beep();
            SegnalazioneGiri[1].SetCaption(testoTaratura(QStringLiteral("SEGNALAZIONEGIRI.1")));
            return;
        }
        const auto n = conteggio();
        // With no recognised type the pulses are worked out from the count. 1800 over 30
        // injections gives 60, or 120 in semi-sequential mode; 9000 gives 300, which is cut to 255
        // to fit the field. A result of 0 leaves the model's pulses as they were.
        if (TipoSegnaleRilevato == 0 && n) {
            const double p = Arrotondo(*n / 30.0 * (semiSequenzialeRilevato() ? 2 : 1), 0);
            if (p > 0) g.ImpulsiRPM.Valore = std::min(p, kMassimoImpulsi);
        }
        MandoModifica(codice::ConfermaTaraturaGiri);
        ChiudoTaraturaGiri();
        return;
    }
    // Panel 2.
    if (!ControlloDati_Giri()) return;
    Principale().TimeOutReq.SetEnabled(false);
    auto numero = [this](int16_t k) { return ConvertoTestoInNumero(DatiTarRPM[k].Text().trimmed()); };
    g.ImpulsiRPM.Valore = numero(0);
    g.TOut_Safety.Valore = numero(1);
    // A list with no selection leaves the model's value alone, which matters when that value had
    // no equal entry to select.
    if (PercSafTON.ListIndex() >= 0) g.PercSafetyTOn.Valore = ConvertoTestoInNumero(PercSafTON.Text());
    // Stored as the list position, while the other two percentages are stored as the number in the
    // text.
    if (PercWinDP.ListIndex() >= 0) g.PercWinDP.Valore = PercWinDP.ListIndex();
    g.TOnMaxExtraInj.Valore = numero(4);
    g.GiriMaxAttendibilita.Valore = numero(5);
    if (PercWinTON.ListIndex() >= 0) g.PercWinTON.Valore = ConvertoTestoInNumero(PercWinTON.Text());
    g.TOnMinCutoff.Valore = numero(7);
    // Sent only after all the fields are in the model, because the block is written whole.
    MandoModifica(codice::ScritturaGiri);
    if (!ModoGuidato) {
        ChiudoTaraturaGiri();
        Avanzate.SetEnabled(true);
        return;
    }
    // These are the steps of ChiudoTaraturaGiri in another order, ending with the focus on
    // AvantiTar to carry on the guided session. A change to one closing sequence must be made in
    // the other.
    Tasti.Abilito(true);
    AttesaCalGiri.SetEnabled(false);
    TaraturaInCorso = -1;
    visibile(BoxTaratura, false);
    Avanzate.SetEnabled(true);
    BoxAbil.SetEnabled(true);
    BoxIniezione.SetEnabled(true);
    IncrocioInj.SetEnabled(IncrocioInj.Visible());
    AvantiTar.SetFocus();
}

void T_Giri::TastoEsciGiri_Click(int16_t i) {
    ChiudoTaraturaGiri();
    // Leaves no source selected, and so disables Avanzate too, which needs one. The guided session
    // must then choose the source again.
    auto svuotoSorgenti = [this] {
        AbilSensGiri.Each([](forms::OptionButton& o, int16_t) {
            o.SetEnabled(false);
            o.SetValue(false);
            o.SetEnabled(true);
        });
        Avanzate.SetEnabled(false);
    };
    // The text boxes of panel 2 reach the model only through OK, so closing it needs no write.
    // Panels 0 and 1 go on to put the confirmed values back.
    if (i == 2) {
        if (ModoGuidato) svuotoSorgenti();
        else Avanzate.SetEnabled(true);
        if (ModoGuidato && !FlagEdizione.EdizioneNRK) visibile(AbilSensGiri[0], false);
        return;
    }
    ModelloParametriGiri& g = ParametriGiri;
    // Must run before the option buttons are set below, since both the source and the injection
    // mode are read back from these restored records.
    for (RecordParametroLimiti* r :
         {&g.ConfigurazioneGiri, &g.SorgenteGiri, &g.ConfigurazioneImpiantoGiri, &g.ConfigurazioneSensoriGiri,
          &g.ImpulsiRPM, &g.TOut_Safety, &g.PercWinDP, &g.TOnMinCutoff, &g.PercWinTON, &g.GiriMaxAttendibilita,
          &g.PercSafetyTOn, &g.TOnMaxExtraInj})
        r->Valore = r->ValoreConfermato;
    if (ModoGuidato) {
        svuotoSorgenti();
        if (!FlagEdizione.EdizioneNRK) visibile(AbilSensGiri[0], false);
    } else {
        const double s = g.SorgenteGiri.Valore;
        // Only sources 0 to 2 have an option button; any other value leaves the selection as it
        // is.
        if (s >= 0 && s < 3) seleziono(AbilSensGiri[int16_t(s)], true);
        Avanzate.SetEnabled(true);
    }
    forms::OptionButton& modo = CadrixSemi[semiSequenzialeRilevato() ? 1 : 0];
    modo.SetEnabled(false);
    modo.SetValue(true);
    modo.SetEnabled(true);
    MandoModifica(codice::ScritturaGiri, 1);
}

// Shows the raw cell text even when it is not a number. In that case the method leaves before
// resetting the type, so the last recognised type and limits are kept.
void T_Giri::MostroRisultato() {
    const QString testo = TabellaValoriCanali[0].Cella[1].trimmed();
    GiriUC.SetCaption(testo);
    TipoSRPM.SetCaption(QString());
    const auto n = conteggio();
    if (!n) return;
    Msg_Giri.SetCaption(QString());
    TipoSegnaleRilevato = 0;
    // The three lists are parallel, one position per signal type; taking the shortest length keeps
    // every index valid in all of them.
    const int32_t voci = std::min({TipoSegnaleGiri.ListCount(), MinImpulsi.ListCount(), MaxImpulsi.ListCount()});
    for (int32_t i = 1; i < voci; ++i) {
        const double lo = ConvertoTestoInNumero(MinImpulsi.List(i));
        const double hi = ConvertoTestoInNumero(MaxImpulsi.List(i));
        // Both ends belong to the range and the first match wins, so overlapping ranges are
        // settled by list order. With a range of 1700 to 1900, for instance, 1700 and 1900 both
        // match. Without a match the type stays 0 and the caption is that of entry 0.
        if (lo <= *n && *n <= hi) {
            TipoSegnaleRilevato = i;
            LimitiSegnaleRilevato = {lo, hi};
            break;
        }
    }
    TipoSRPM.SetCaption(TipoSegnaleGiri.List(static_cast<int32_t>(TipoSegnaleRilevato)));
    TastoOKGiri[1].SetEnabled(*n != 0);
}

// ---- Parameters panel ---------------------------------------------------------------------

void T_Giri::TipoSegnaleGiri_Click() {
    if (!TipoSegnaleGiri.Enabled()) return;
    const int32_t k = TipoSegnaleGiri.ListIndex();
    // Only entry 0 unlocks the pulses; with any other selection, or none, the box cannot be
    // edited.
    DatiTarRPM[0].SetLocked(k != 0);
    // Entry 0 passes -1 in place of its item data, to say that no listed type was chosen. The
    // fields are refreshed afterwards because the load may have changed the model.
    if (k >= 0) CaricoTipoSegnaleGiri(ParametriGiri.ConfigurazioneGiri.Valore, k > 0 ? TipoSegnaleGiri.ItemData(k) : -1);
    ImpostoCampiSegnaleGiri();
    // The earlier software choice belonged to the previous type. It is cleared before the list is
    // rebuilt, or an entry with the same text would be selected again.
    SoftwareVariatoreScelto.clear();
    SelezionaSwVariatore();
}

void T_Giri::cmbConfFonica_Click() {
    const int32_t k = cmbConfFonica.ListIndex();
    if (!cmbConfFonica.Enabled() || k < 0 || k > 3) return;
    // The high four bits stay set and the position picks one low bit: entries 0 to 3 give 0xF1,
    // 0xF2, 0xF4 and 0xF8. This is why positions above 3 are refused.
    ParametriGiri.ConfigurazioneFonica.Valore = 0xF0 + (1 << k);
    SoftwareVariatoreScelto.clear();
    SelezionaSwVariatore();
}

// Removes the padding added by DatiTarRPM_LostFocus. Otherwise the text would already fill the
// maximum length and leave no room to type.
void T_Giri::DatiTarRPM_GotFocus(int16_t i) {
    forms::TextBox& b = DatiTarRPM[i];
    if (!b.Locked()) b.SetText(b.Text().trimmed());
}

// Setting the key to 0 discards it. Space empties an unlocked box, Return moves to the next
// control, and digits, backspace and one decimal separator pass if the box is unlocked; everything
// else is dropped.
void T_Giri::DatiTarRPM_KeyPress(int16_t i, int16_t& tasto) {
    forms::TextBox& b = DatiTarRPM[i];
    const bool libero = !b.Locked();
    if (tasto == ' ') {
        if (libero) b.SetText(QString());
        tasto = 0;
    } else if (tasto == forms::vbKeyReturn) {
        tasto = 0;
        b.Parent().FocusNext();
    } else if ((tasto >= '0' && tasto <= '9') || tasto == forms::vbKeyBack) {
        if (!libero) tasto = 0;
    } else if (tasto == SeparatoreDecimale) {
        if (!libero || b.Text().contains(QChar(SeparatoreDecimale))) tasto = 0;
    } else {
        tasto = 0;
    }
}

// Tidies the format but does not check the range. Text that is not a number is left as typed, for
// ControlloDati_Giri to mark when OK is pressed.
void T_Giri::DatiTarRPM_LostFocus(int16_t i) {
    forms::TextBox& b = DatiTarRPM[i];
    const RecordParametroLimiti* r = recordCampo(i);
    const QString t = b.Text().trimmed();
    if (b.Locked() || !r || !numericoGiri(t)) return;
    b.SetBackColor(kBianco);
    b.SetText(basic::Format(ConvertoTestoInNumero(t), formatoCampoGiri(*r)).rightJustified(kLarghezzaCampo));
}

// Two passes: the first marks every box that is not a number, the second stops at the first value
// out of range. Conversion happens only in the second, once all five texts are known to be
// numeric.
bool T_Giri::ControlloDati_Giri() {
    auto numerico = [this](int16_t k) { return numericoGiri(DatiTarRPM[k].Text().trimmed()); };
    auto rifiuto = [this](int16_t k) {
        forms::Beep();
        DatiTarRPM[k].SetBackColor(kRosso);
        // Hidden boxes are checked too, but they cannot be given the focus.
        if (DatiTarRPM[k].Visible()) DatiTarRPM[k].SetFocus();
    };
    bool tutti = true;
    for (int16_t k : {0, 1, 4, 5, 7}) {
        if (numerico(k)) continue;
        rifiuto(k);
        tutti = false;
    }
    if (!tutti) return false;
    const ModelloParametriGiri& g = ParametriGiri;
    struct Limite {
        int16_t campo;
        double minimo, massimo;
    };
    // Limits are inclusive and come from the model, except for the pulses, which are held to their
    // one-byte field: 255 passes and 256 is refused.
    const Limite limiti[] = {{1, g.TOut_Safety.Minimo, g.TOut_Safety.Massimo},
                             {4, g.TOnMaxExtraInj.Minimo, g.TOnMaxExtraInj.Massimo},
                             {5, g.GiriMaxAttendibilita.Minimo, g.GiriMaxAttendibilita.Massimo},
                             {7, g.TOnMinCutoff.Minimo, g.TOnMinCutoff.Massimo},
                             {0, 0, kMassimoImpulsi}};
    for (const Limite& l : limiti) {
        const double v = ConvertoTestoInNumero(DatiTarRPM[l.campo].Text().trimmed());
        if (v >= l.minimo && v <= l.massimo) continue;
        rifiuto(l.campo);
        return false;
    }
    return true;
}

// ---- Variator software -----------------------------------------------------------------

void T_Giri::SelezionaSwVariatore() {
    const int32_t t = TipoSegnaleGiri.ListIndex();
    const int32_t f = cmbConfFonica.ListIndex();
    // The last valid position in the code list. Qt sizes are signed, so an empty list gives -1 and
    // the test below fails for every type.
    const auto u = CodiciVariatoreSegnaleGiri.size() - 1;
    bool mostra = false;
    if (t >= 0 && f >= 0 && t <= u) {
        const QString codice = CodiciVariatoreSegnaleGiri[t].trimmed();
        // Position 0 of cmbConfFonica never leads to a software list, even when the signal type
        // has a code.
        if (!codice.isEmpty() && f > 0) {
            const QString id = IdentificativoSoftwareVariatore(static_cast<int16_t>(f), codice,
                                                               IdentificazioneCentralina.CodiceHardware);
            mostra = RiempioElencoSoftwareCompatibile(cmbSWVariatore, id, false);
            // Added after the list is filled, so that position 0 is a blank entry meaning no
            // software chosen.
            cmbSWVariatore.AddItem(QString(), 0);
        }
    }
    // If the list was not refilled it may still hold earlier entries; mostra is then still false,
    // so it stays hidden.
    if (cmbSWVariatore.ListCount() > 0) {
        // Falls back to the blank entry when the remembered software is not among the compatible
        // ones.
        int32_t scelta = 0;
        for (int32_t i = 0; i < cmbSWVariatore.ListCount(); ++i)
            if (cmbSWVariatore.List(i) == SoftwareVariatoreScelto) scelta = i;
        cmbSWVariatore.SetListIndex(scelta);
    } else {
        mostra = false;
    }
    cmbSWVariatore.SetVisible(mostra);
    LParGiri[10].SetVisible(mostra);
    lblVerEcuQvr.SetVisible(mostra);
}

void T_Giri::cmbSWVariatore_Click() {
    const QString t = cmbSWVariatore.Text();
    // The entry is kept untrimmed because SelezionaSwVariatore compares it with the full list
    // text; a blank one is stored as no choice.
    SoftwareVariatoreScelto = t.trimmed().isEmpty() ? QString() : t;
}

}  // namespace cadrix
