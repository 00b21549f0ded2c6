/*
 * Lets the technician edit the tank's levels, sensor kind and time, which live in the shared model
 * ParametriSerbatoio and not in the form. Loading the page shows the map image's values and queues
 * a read of block 0xB6, whose reply redraws the page. An edit goes into the model first, is then
 * checked as a whole by ControlloDati, and only then is queued as a write. Two shared flags,
 * PaginaModificataSerbatoio and CampoCambiatoSerbatoio, carry to the exit whether there is
 * something to confirm or revert. The reply, refusal and time-out handlers reach the open form
 * through PaginaSerbatoio.
 */
#include "pages/tuning/Serbatoio.h"

#include "base/Colori.h"
#include "base/Conversioni.h"
#include "base/Lingua.h"
#include "base/MsgBox1.h"
#include "base/Stato.h"
#include "calibration/ImmagineMappa.h"
#include "pages/tuning/ModelloSerbatoio.h"
#include "calibration/Stato.h"
#include "link/Coda.h"
#include "link/Principale.h"
#include "link/Servizi.h"
#include "link/Scheduler.h"
#include "link/Stato.h"
#include "link/Trama.h"
#include "livedata/Canali.h"
#include "livedata/Stato.h"
#include "pages/comune/Pagina.h"
#include "pages/tuning/Registrazione.h"
#include "pages/tuning/Stato.h"
#include "replies/Passi.h"
#include "platform/basic/Basic.h"
#include "platform/forms/Beep.h"
#include "platform/forms/Keys.h"
#include "platform/forms/MDIForm.h"
#include "platform/forms/MenuKeyFace.h"
#include "platform/forms/MsgBox.h"
#include "replies/Stato.h"

#include <cmath>
#include <memory>

namespace cadrix {

namespace {

// The form's name is also the section of its texts and the key by which the loaded form is found.
// It must stay above testoSerbatoio, which is built from it: within one source file such constants
// are initialised in order.
const QString kNomeSerbatoio = QString::fromLatin1(kFinestraSerbatoio);
const TestiSezione testoSerbatoio(kNomeSerbatoio);
// Marks the live cell as having no reading yet. Acquisizione_Click compares against it, so the
// cell must be reset with this same constant.
const QString kAsterischi = QStringLiteral("********");

ModelloSerbatoio& modello() { return ParametriSerbatoio; }

// Pads on the left to n characters: "500" with n = 5 becomes two spaces and 500. A longer text is
// returned whole, never cut. The padding is why the fields are trimmed when they gain focus.
QString aDestra(const QString& t, int32_t n) { return t.size() >= n ? t : QString(n - t.size(), u' ') + t; }

QString formatoSerbatoio(const RecordParametroTaratura& r, double v) {
    return basic::Format(v, FormatoValore(r.Formato));
}

bool numericoSerbatoio(const QString& t) { return basic::IsNumeric(t); }

// The model keeps every value as a double, so the word is turned back into an integer before its
// bits are tested.
bool bitTipo(double parola, int32_t maschera) { return (basic::CLng(parola) & maschera) != 0; }

// A level its 16-bit word can carry.
bool inParola(double v) { return std::isfinite(v) && v >= -32768 && v <= 32767; }

// A point's reading (mV): what the field's digits give and its word carries.
bool puntoValido(double v) { return std::isfinite(v) && v >= 0 && v <= 32767; }

// Level k still as an erased word left it: its stored side as read (for a
// threshold in mV, the two points it is derived from too).
bool livelloCancellato(size_t k, bool elettrico) {
    // Levels 0 and 1 are the two points and exist only in mV; from 2 on they are thresholds, whose
    // stored side is the percentage. The percentage view therefore does not depend on the points,
    // while the mV view does.
    const auto& l = ParametriSerbatoio.Livelli;
    if (k < 2) return CancellataComeLetta(l[k].Elettrico);
    return CancellataComeLetta(l[k].Percentuale) ||
           (elettrico && (CancellataComeLetta(l[0].Elettrico) || CancellataComeLetta(l[1].Elettrico)));
}

QString unita(const char* chiave) { return LeggoTestoLingua(QStringLiteral("UNITA_MISURA"), QLatin1String(chiave)); }

void impostoListaCiclica() {
    ImpostoInterrogazione({QByteArray::fromHex("2137"), RichiestaStatoCentralina()}, 250, 2000);
}

}  // namespace

Serbatoio* PaginaSerbatoio() { return forms::FindLoadedForm<Serbatoio>(kNomeSerbatoio); }

void AvvisoScritturaSerbatoio() { SegnaloAvvisoScrittura(AvvisoSerbatoio, testoSerbatoio("AVVISO_SCRITTURA")); }

// The block write's end calls this, so a warning left by an earlier refused or lost write goes
// once a later one is acknowledged.
void CancelloAvvisoSerbatoio() { CancelloAvvisoScrittura(AvvisoSerbatoio, testoSerbatoio("AVVISO_SCRITTURA")); }

Serbatoio::Serbatoio() : Form(kNomeSerbatoio, forms::FormKind::MdiChild) {
    PreparoPagina(*this, 11880, 8595);
    costruisco();

    Livello.Wire([this](forms::TextBox& t, int16_t i) {
        t.GotFocus = [this, i] { Livello_GotFocus(i); };
        t.KeyPress = [this, i](int16_t& k) { Livello_KeyPress(i, k); };
        t.Validate = [this, i](bool& annulla) { Livello_Validate(i, annulla); };
        t.LostFocus = [this, i] { Livello_LostFocus(i); };
    });
    Acquisizione.Wire([this](forms::CommandButton& b, int16_t i) { b.Click = [this, i] { Acquisizione_Click(i); }; });
    SceltaSens.Wire([this](forms::OptionButton& o, int16_t i) { o.Click = [this, i] { SceltaSens_Click(i); }; });
    Predefiniti.Wire([this](forms::CommandButton& b, int16_t i) { b.Click = [this, i] { Predefiniti_Click(i); }; });
    UniTar.Wire([this](forms::CommandButton& b, int16_t i) { b.Click = [this, i] { UniTar_Click(i); }; });
    DatoTempo.GotFocus = [this] { DatoTempo.SetText(DatoTempo.Text().trimmed()); };
    DatoTempo.KeyPress = [this](int16_t& k) { DatoTempo_KeyPress(k); };
    DatoTempo.LostFocus = [this] { DatoTempo_LostFocus(); };
    Esci.Click = [this] { Esci_Click(); };

    Load = [this] { Form_Load(); };
    Resize = [this] { Form_Resize(); };
    KeyDown = [this](int16_t& codice, int16_t maiuscole) {
        PremoEsci(codice, maiuscole, Esci, [this] { esco(true); });
    };
    // The window's close box is refused while Exit is disabled, so the page cannot be closed that
    // way behind the exit's back.
    QueryUnload = [this](int16_t& annulla, int16_t modo) {
        if (modo == forms::vbFormControlMenu && !Esci.Enabled()) annulla = -1;
    };
}

Serbatoio::~Serbatoio() = default;

void Serbatoio::costruisco() {
    // Positions are fixed here and only the centring and the bottom row are left to Form_Resize.
    BoxSerbatoio.Move(0, 240, 10200, 6600);
    BoxSerbatoio.SetBorderStyle(0);
    // The scale: six bands from the bottom, a threshold between each two.
    for (int16_t b = 0; b < 6; ++b) {
        LabS1[b].Move(1500, 5500 - 1000 * b, 2100, 400);
        LabS1[b].SetAlignment(2);
        LabS1[b].SetBorderStyle(1);
    }
    for (int16_t k = 2; k <= 6; ++k) {
        // Threshold k lies halfway between two bands: for k = 2 the top is 5000, between band 0 at
        // 5500 and band 1 at 4500.
        Livello[k].Move(3800, 5000 - 1000 * (k - 2), 1000, 330);
        LabS[k].Move(4860, 5040 - 1000 * (k - 2), 600, 300);
    }
    Zero.Move(300, 5540, 700, 330);
    Cento.Move(300, 540, 700, 330);
    LabS[7].Move(1040, 5580, 400, 300);
    LabS[8].Move(1040, 580, 400, 300);
    for (forms::TextBox* t : {&Zero, &Cento}) {
        t->SetLocked(true);
        t->SetAlignment(1);
        t->SetTabStop(false);
    }
    Zero.SetText(QStringLiteral("0"));
    Cento.SetText(QStringLiteral("100"));
    // The points, full at the top and empty at the bottom, each with its button.
    Livello[1].Move(6000, 540, 1100, 330);
    LabS[1].Move(7160, 580, 600, 300);
    Acquisizione[1].Move(7780, 480, 2350, 450);
    Livello[0].Move(6000, 5540, 1100, 330);
    LabS[0].Move(7160, 5580, 600, 300);
    Acquisizione[0].Move(7780, 5480, 2350, 450);
    Livello.Each([this](forms::TextBox& t, int16_t i) {
        t.SetAlignment(1);
        t.SetMaxLength(lunghezza(i));
    });
    BoxSens.Move(6000, 1400, 4000, 1500);
    for (int16_t i = 0; i < 3; ++i) SceltaSens[i].Move(150, 300 + 380 * i, 3700, 340);
    // The three default buttons share one place on purpose; mostroPredefiniti shows a single one
    // at a time.
    for (int16_t i = 0; i < 3; ++i) Predefiniti[i].Move(6000, 3150, 4000, 450);
    LabSerb[0].Move(6000, 3900, 2200, 330);
    DuePunti[0].Move(8220, 3900, 200, 330);
    DuePunti[0].SetCaption(QStringLiteral(":"));
    DatoTempo.Move(8500, 3860, 1100, 330);
    DatoTempo.SetAlignment(1);
    DatoTempo.SetMaxLength(8);
    // Only the size matters here, since Form_Resize places these buttons and Exit.
    for (int16_t i = 0; i < 2; ++i) UniTar[i].Move(0, 0, 2200, 450);
    Esci.Move(0, 0, 1400, 450);
    Esci.SetToolTipText(QStringLiteral("ESC"));
}

void Serbatoio::testi() {
    BoxSens.SetCaption(testoSerbatoio("BOXSENS.CAPTION"));
    auto serie = [](auto& a, const QString& prefisso) { DidascalieSerie(a, testoSerbatoio, prefisso); };
    serie(SceltaSens, QStringLiteral("SCELTASENS."));
    serie(Acquisizione, QStringLiteral("ACQUISIZIONE."));
    serie(UniTar, QStringLiteral("UNITAR."));
    serie(Predefiniti, QStringLiteral("PREDEFINITI."));
    serie(LabS1, QStringLiteral("LABS1."));
    LabSerb[0].SetCaption(testoSerbatoio("LABSERB.0"));
    // Button 2 borrows the caption of button 1 when the language file gives it none.
    if (Predefiniti[2].Caption().isEmpty()) Predefiniti[2].SetCaption(testoSerbatoio("PREDEFINITI.1"));
    Esci.SetCaption(LeggoTestoLingua(QLatin1String(kSezioneTasti), QStringLiteral("ESCI")));
    const QString mv = LeggoTestoLingua(QStringLiteral("UNITA_MISURA"), QStringLiteral("UNITA_2"));
    const QString pc = LeggoTestoLingua(QStringLiteral("UNITA_MISURA"), QStringLiteral("UNITA_1"));
    LabS.Each([&](forms::Label& l, int16_t n) { l.SetCaption(n < 2 ? mv : pc); });
}

void Serbatoio::Form_Load() {
    // Colours.
    SetBackColor(ColoreSfondo);
    for (forms::Control* c : {static_cast<forms::Control*>(&BoxSerbatoio), static_cast<forms::Control*>(&Zero),
                              static_cast<forms::Control*>(&Cento), static_cast<forms::Control*>(&BoxSens)})
        c->SetBackColor(ColoreSfondo);
    SceltaSens.Each([](forms::OptionButton& o, int16_t) {
        o.SetBackColor(ColoreSfondo);
        o.SetForeColor(kBluScuro);
    });
    for (forms::Label* l : {&DuePunti[0], &LabSerb[0]}) l->SetForeColor(kBluScuro);
    LabS1.Each([](forms::Label& l, int16_t) { l.SetForeColor(kBluScuro); });
    LabS.Each([](forms::Label& l, int16_t) { l.SetForeColor(kBluScuro); });
    BoxSens.SetForeColor(kNero);

    // The page placed, its title and texts.
    PaginaAttiva = IdPagina::Serbatoio;
    Servizio(Servizi().PosizionoPagina, static_cast<forms::Form&>(*this), 0);
    const QString titolo = testoSerbatoio(ModoGuidato ? "CAPTION.1" : "CAPTION.0");
    Principale().Finestra.SetCaption(
        ModoGuidato ? RisultatoServizio(Servizi().SostituiscoSegnapostiPasso, titolo, titolo) : titolo);
    testi();

    // The state afresh: no change, no write under way, no capture.
    UnitaSoglie = 0;
    TabellaValoriCanali[0].Cella[0] = kAsterischi;
    // The first flag is set when a write is queued, the second when a level or the time takes a
    // new value, even if the check then stops the write. Either one makes the exit treat the page
    // as changed.
    PaginaModificataSerbatoio = false;
    CampoCambiatoSerbatoio = false;
    AvvisoSerbatoio = false;
    // Kept so that a failed check or a cancelled exit can put the guided step back where it was.
    PassoGuidatoIniziale = PassoGuidato;
    // A write sequence left over from another page must not look as if it were still running here.
    SequenzaScrittura.Indice = -1;
    SequenzaScrittura.Codici[0] = -1;
    // The capture buttons stay off until the ECU's status reply arrives and calls
    // AbilitoAcquisizione.
    Acquisizione.Each([](forms::CommandButton& b, int16_t) { b.SetEnabled(false); });

    // Polling, the live channel, the read.
    impostoListaCiclica();
    // Only slot 0 is used, for channel 3. The -1 in the other slots matters: the live record's
    // handler stops at the first negative channel.
    for (size_t k = 0; k < ListaCanali.size(); ++k) ListaCanali[k] = {k == 0 ? int16_t(3) : int16_t(-1), k == 0 ? int16_t(1) : int16_t(0)};
    ImpostoPosizioniCanali();
    TabellaValoriCanali[0].Cella[0] = kAsterischi;
    // A sequence of one read. The -1 in the next code ends it, and it must be in place before the
    // index is set to 0.
    SequenzaLettura.Messaggi[0] = QByteArray::fromHex("21B6");
    SequenzaLettura.Codici[0] = codice::LetturaSerbatoio;
    SequenzaLettura.TimeOut[0] = 2000;
    SequenzaLettura.Codici[1] = -1;
    SequenzaLettura.Indice = 0;

    // The image's values on the page; the scheduler at its 100 ms pace.
    CaricoParametriSerbatoio(PercorsoImmagineMappa());
    // The image's values stand on the page until the reply to the read arrives and draws it again
    // from the model.
    AggiornoPaginaSerbatoio();
    ImpostoIntervalloInvio(100);
}

void Serbatoio::Form_Resize() {
    if (!StendoSfondoSeAperta(*this, SfondoFinestre)) return;
    const int32_t w = ScaleWidth(), h = ScaleHeight();
    BoxSerbatoio.SetLeft(std::max(0, (w - BoxSerbatoio.Width()) / 2));
    // Under the tank where the page has room: the status bar's warning row,
    // which takes its height from the page, leaves Exit where it is.
    const int32_t alto = std::min(BoxSerbatoio.Top() + BoxSerbatoio.Height() + 60,
                                  static_cast<int32_t>(h - 1.2 * Esci.Height()));
    // With the box at 240 and 6600 high, the row sits at 6900 (240 + 6600 + 60). In a page lower
    // than 7440 it rises to stay 540 above the bottom, which is 1.2 times the height of Exit.
    Esci.Move(std::max(0, (w - Esci.Width()) / 2), alto);
    MostroAttivo(Esci, !ModoGuidato);
    UniTar[0].Move(static_cast<int32_t>(0.1 * UniTar[0].Width()), alto);
    UniTar[1].Move(UniTar[0].Left(), alto);
    // The toggle that shows is the one of the other unit.
    MostroAttivo(UniTar[0], UnitaSoglie == 0);
    MostroAttivo(UniTar[1], UnitaSoglie == 1);
}

// ---- Page from the model --------------------------------------------------------------

void Serbatoio::mostroSoglie() {
    // Draws the thresholds in the unit chosen, without touching the model. It paints fields red
    // but never white, so a full redraw has to whiten them beforehand.
    for (int16_t k = 2; k <= 6; ++k) {
        const LivelloSerbatoio& l = modello().Livelli[size_t(k)];
        const RecordParametroTaratura& r = UnitaSoglie == 0 ? l.Percentuale : l.Elettrico;
        // An erased word is not available.
        Livello[k].SetText(aDestra(livelloCancellato(size_t(k), UnitaSoglie != 0) ? kNonDisponibile
                                                                                  : formatoSerbatoio(r, r.Valore),
                                   lunghezza(k)));
        // A threshold is a share of the tank: outside 0 to 100 % (an ECU's
        // test pattern, say) it shows red, in either unit.
        if (l.Percentuale.Valore < 0 || l.Percentuale.Valore > 100) Livello[k].SetBackColor(kRosso);
    }
    const QString u = LeggoTestoLingua(QStringLiteral("UNITA_MISURA"), UnitaSoglie == 0 ? QStringLiteral("UNITA_1")
                                                                                         : QStringLiteral("UNITA_2"));
    for (int16_t k = 2; k <= 6; ++k) LabS[k].SetCaption(u);
}

void Serbatoio::mostroPredefiniti() {
    // All are switched off first, then one is chosen. Sensor type 2 wins over the plant's bits,
    // and bit 0x04 wins over 0x02: a TipoImpianto of 6 gives button 0, a value of 2 gives button
    // 1.
    Predefiniti.Each([](forms::CommandButton& b, int16_t) {
        b.SetEnabled(false);
        b.SetVisible(false);
    });
    const ModelloSerbatoio& s = modello();
    int16_t d = 0;
    if (s.TipoSensore.Valore == 2) d = 2;
    else if (bitTipo(s.TipoImpianto.Valore, 0x04)) d = 0;
    else d = bitTipo(s.TipoImpianto.Valore, 0x02) ? 1 : 0;
    Predefiniti[d].SetEnabled(true);
    Predefiniti[d].SetVisible(true);
}

void Serbatoio::AggiornoPaginaSerbatoio() {
    ModelloSerbatoio& s = modello();
    // Whitening comes before any test, because the lines below and mostroSoglie only add red.
    Livello.Each([](forms::TextBox& t, int16_t) { t.SetBackColor(kBianco); });
    for (int16_t i = 0; i < 2; ++i) {
        const RecordParametroTaratura& r = s.Livelli[size_t(i)].Elettrico;
        Livello[i].SetText(
            aDestra(livelloCancellato(size_t(i), true) ? kNonDisponibile : formatoSerbatoio(r, r.Valore), lunghezza(i)));
        // A reading no sensor gives (an ECU's test pattern, say) shows red.
        if (!puntoValido(r.Valore)) Livello[i].SetBackColor(kRosso);
    }
    mostroSoglie();
    // The choice comes from ConfigurazioneImpianto, whereas the visibility of the box further down
    // comes from TipoImpianto: two different words tested with the same mask.
    const int16_t k = s.TipoSensore.Valore == 2 ? 2 : (bitTipo(s.ConfigurazioneImpianto.Valore, 0x02) ? 1 : 0);
    // The button is disabled while its value is set. If that raises Click, SceltaSens_Click finds
    // it disabled and does not send back to the ECU what was only being displayed.
    SceltaSens[k].SetEnabled(false);
    SceltaSens[k].SetValue(true);
    DatoTempo.SetText(formatoSerbatoio(s.Tempo, s.Tempo.Valore));
    SceltaSens[k].SetEnabled(true);
    const bool metano = bitTipo(s.TipoImpianto.Valore, 0x02);
    BoxSens.SetEnabled(metano);
    BoxSens.SetVisible(metano);
    const bool nrk = FlagEdizione.EdizioneNRK;
    LabSerb[0].SetVisible(nrk);
    DuePunti[0].SetVisible(nrk);
    MostroAttivo(DatoTempo, nrk);
    mostroPredefiniti();
}

void Serbatoio::AbilitoAcquisizione() {
    Acquisizione.Each([](forms::CommandButton& b, int16_t) { b.SetEnabled(true); });
}

// ---- Writes and the check ---------------------------------------------------------------

void Serbatoio::MandoParametriSerbatoio(int16_t cheMando, int16_t codice) {
    // With 0 the page's values are sent, and only if they pass the check; with 1 the values as
    // read go back, unchecked, because a revert must not be held up by what the page shows. Any
    // other number sends nothing.
    if (cheMando == 0) {
        if (!ControlloDati()) return;
    } else if (cheMando != 1) {
        return;
    }
    // Kept beyond this call: when 0xB6 is acknowledged, the extended families' second block 0xB7
    // is built with this same choice, so the two blocks cannot mix page values with values as
    // read.
    UsoBloccoSerbatoio = cheMando == 1 ? 1 : 0;
    const QByteArray blocco = BloccoSerbatoio(UsoBloccoSerbatoio);
    // Set when the write is queued and not when it is acknowledged, so a write that is refused or
    // lost still counts as a change at the exit.
    PaginaModificataSerbatoio = true;
    AccodoRichiesta(QByteArray::fromHex("3BB6") + blocco, codice, 2000, 100);
}

void Serbatoio::fallisco(forms::TextBox& campo) {
    forms::Beep();
    campo.SetBackColor(kRosso);
    campo.SetFocus();
}

QString Serbatoio::nomeLivello(int16_t i) const {
    if (i < 2) return testoSerbatoio(i == 0 ? "NOME.0" : "NOME.1");
    // A threshold takes the name of the band above it: level 2 is named by band 1, level 6 by band
    // 5, the top one.
    return LabS1[int16_t(i - 1)].Caption().trimmed();
}

QString Serbatoio::limitiLivello(int16_t i) const {
    if (i < 2) return QStringLiteral("0...32767 ") + unita("UNITA_2");
    return (i == 6 ? QStringLiteral("81...100 ") : QStringLiteral("0...100 ")) + unita("UNITA_1");
}

// The check has visible effects: it beeps, reddens the field at fault and moves the focus to it.
// It reads the numbers from the model, so a handler must store its value there before calling it.
bool Serbatoio::ControlloDati() {
    bool ok = true;
    scartoCampo_.clear();
    scartoLimiti_.clear();
    // The first failure is the one named.
    auto scarto = [this](const QString& campo, const QString& limiti) {
        // Later failures may still move the focus, but the message of the exit keeps the first
        // field and range.
        if (!scartoCampo_.isEmpty()) return;
        scartoCampo_ = campo;
        scartoLimiti_ = limiti;
    };
    const auto& l = modello().Livelli;
    auto manca = [&](int16_t i, const QString& limiti) {
        ok = false;
        fallisco(Livello[i]);
        scarto(nomeLivello(i), limiti);
    };
    // The texts are tested first, since a field showing an unavailable value has no number to
    // judge even though the model holds one.
    for (int16_t i = 0; i <= 6 && ok; ++i)
        if (!numericoSerbatoio(Livello[i].Text())) manca(i, limitiLivello(i));
    // What a level's word cannot carry; a point no sensor reads.
    for (int16_t i = 0; i <= 6 && ok; ++i) {
        const LivelloSerbatoio& x = l[size_t(i)];
        // A threshold is tested on both sides. In mV, -1 is refused too, because as a 16-bit word
        // it is 0xFFFF, the pattern of erased flash.
        const bool fuori = i < 2 ? !puntoValido(x.Elettrico.Valore)
                                 : (x.Percentuale.Valore < 0 || x.Percentuale.Valore > 100 ||
                                    !inParola(x.Elettrico.Valore) || x.Elettrico.Valore == -1);
        if (fuori) manca(i, limitiLivello(i));
    }
    if (ok && (l[6].Percentuale.Valore < 81 || l[6].Percentuale.Valore > 100)) manca(6, limitiLivello(6));
    const QString pc = QLatin1Char(' ') + unita("UNITA_1");
    if (ok) {
        // The order expected depends on the sensor. If the full point reads more than the empty
        // one, the mV must rise strictly from level 2 to level 6; otherwise they must fall. Equal
        // values fail in both cases.
        if (l[1].Elettrico.Valore > l[0].Elettrico.Valore) {
            for (int16_t j = 2; j <= 5; ++j)
                if (!(l[size_t(j)].Elettrico.Valore < l[size_t(j + 1)].Elettrico.Valore)) {
                    // For example, with a rising sensor, 1300 mV at level 2 and 1100 at level 3
                    // fail at j = 2: field 2 turns red and the limit given is "<" with the
                    // percentage of level 3.
                    manca(j, QStringLiteral("< ") + basic::Format(l[size_t(j + 1)].Percentuale.Valore, QStringLiteral("#0")) + pc);
                    break;
                }
        } else {
            for (int16_t k = 6; k >= 3; --k)
                if (!(l[size_t(k)].Elettrico.Valore < l[size_t(k - 1)].Elettrico.Valore)) {
                    // The falling case runs from the top down, so the field named is the higher
                    // threshold and the limit is the percentage of the one below it.
                    manca(k, QStringLiteral("> ") + basic::Format(l[size_t(k - 1)].Percentuale.Valore, QStringLiteral("#0")) + pc);
                    break;
                }
        }
    }
    // The two points must be at least 20 mV apart, in either direction: 500 and 519 are refused,
    // 500 and 520 pass.
    if (ok && std::abs(l[1].Elettrico.Valore - l[0].Elettrico.Valore) < 20)
        manca(0, QStringLiteral("|") + nomeLivello(0) + QStringLiteral(" - ") + nomeLivello(1) +
                     QStringLiteral("| >= 20 ") + unita("UNITA_2"));
    // This check and the next run even after an earlier failure. The box is enabled only for the
    // plants that offer the choice, so the others are not asked for one.
    if (BoxSens.Enabled() && !SceltaSens[0].Value() && !SceltaSens[1].Value() && !SceltaSens[2].Value()) {
        forms::Beep();
        SceltaSens[0].SetFocus();
        ok = false;
        scarto(BoxSens.Caption().trimmed(), SceltaSens[0].Caption() + QStringLiteral(" / ") + SceltaSens[1].Caption() +
                                                QStringLiteral(" / ") + SceltaSens[2].Caption());
    }
    if (FlagEdizione.EdizioneNRK) {
        const QString t = DatoTempo.Text();
        const double v = ConvertoTestoInNumero(t);
        const bool elettronico = SceltaSens[1].Value();
        // Option 1 requires a number from 0 to 10000. With the other options a number need only
        // fit its signed 16-bit word: 12000 is refused with option 1 and accepted otherwise, while
        // 40000 is refused in both cases.
        if ((elettronico && (!numericoSerbatoio(t) || v < 0 || v > 10000)) || (numericoSerbatoio(t) && !inParola(v))) {
            fallisco(DatoTempo);
            ok = false;
            scarto(LabSerb[0].Caption().trimmed(), elettronico ? QStringLiteral("0...10000") : QStringLiteral("-32768...32767"));
        }
    }
    // Remembered so that leaving a level field sends again after a failed check, even if that
    // field itself has not changed.
    controlloFallito_ = !ok;
    return ok;
}

// ---- Level fields -----------------------------------------------------------------------

void Serbatoio::Livello_GotFocus(int16_t i) {
    // Taken before the trimming and before any typing: Livello_Validate restores this text and
    // Livello_LostFocus compares with it.
    TestoPrecedente = Livello[i].Text();
    Livello[i].SetText(Livello[i].Text().trimmed());
}

void Serbatoio::Livello_KeyPress(int16_t i, int16_t& k) {
    // The space bar empties the field. Otherwise only digits and Backspace pass, so neither a sign
    // nor a decimal separator can be typed.
    if (k == ' ') {
        k = 0;
        Livello[i].SetText(QString());
        return;
    }
    if (k == forms::vbKeyBack || (k >= '0' && k <= '9')) return;
    k = 0;
}

void Serbatoio::Livello_Validate(int16_t i, bool& annulla) {
    // A text that is no number is replaced by the one held at focus. The focus is kept in the
    // field only if that older text is unusable too.
    if (numericoSerbatoio(Livello[i].Text())) return;
    Livello[i].SetText(TestoPrecedente);
    // An erased word shown as not available may be left as it is.
    if (!numericoSerbatoio(Livello[i].Text()) && Livello[i].Text().trimmed() != kNonDisponibile) annulla = true;
}

void Serbatoio::Livello_LostFocus(int16_t i) {
    forms::TextBox& t = Livello[i];
    if (!numericoSerbatoio(t.Text())) return;
    auto& l = modello().Livelli;
    const double v = ConvertoTestoInNumero(t.Text());
    t.SetBackColor(kBianco);
    t.SetText(aDestra(basic::Format(v, QStringLiteral("#0")), lunghezza(i)));
    double confronto = v;
    if (i < 2) {
        l[size_t(i)].Elettrico.Valore = v;
        // The percentages are what the technician set, so a moved point leaves them alone and
        // changes the mV of all five thresholds derived from them.
        for (size_t k = 2; k < 7; ++k) l[k].Elettrico.Valore = ConvertoPercentualeInElettrico(l[k].Percentuale.Valore);
        if (UnitaSoglie == 1) mostroSoglie();
        confronto = l[size_t(i)].Elettrico.Valore;
    } else if (UnitaSoglie == 0) {
        // Both sides of a threshold are stored whichever unit is shown, because the check orders
        // them by mV and the range test uses the percentage.
        l[size_t(i)].Percentuale.Valore = v;
        l[size_t(i)].Elettrico.Valore = ConvertoPercentualeInElettrico(v);
        confronto = l[size_t(i)].Percentuale.Valore;
    } else {
        l[size_t(i)].Elettrico.Valore = v;
        l[size_t(i)].Percentuale.Valore = ConvertoElettricoInPercentuale(v);
        confronto = l[size_t(i)].Elettrico.Valore;
    }
    // Numbers are compared, not texts, so the padded "  500" and "500" are no change. Coming from
    // an unavailable value always counts as one.
    const bool cambiato = !numericoSerbatoio(TestoPrecedente) || ConvertoTestoInNumero(TestoPrecedente) != confronto;
    // Set ahead of the send, which the check may stop; the exit still has to know of the edit.
    if (cambiato) CampoCambiatoSerbatoio = true;
    if (controlloFallito_ || cambiato) MandoParametriSerbatoio(0, codice::ScritturaSerbatoio);
}

void Serbatoio::Acquisizione_Click(int16_t i) {
    if (!CollegamentoAttivo) return;
    forms::TextBox& t = Livello[i];
    // Clicking the button does not pass through this field's own GotFocus, so the text to compare
    // with is taken here.
    TestoPrecedente = t.Text();
    const QString vivo = TabellaValoriCanali[0].Cella[0];
    if (vivo != kAsterischi) t.SetText(vivo);
    // A cell that holds no number leaves the point as it is.
    if (!numericoSerbatoio(t.Text())) {
        t.SetText(TestoPrecedente);
        return;
    }
    modello().Livelli[size_t(i)].Elettrico.Valore = ConvertoTestoInNumero(t.Text());
    // The rest is the same as for a typed value: padding, thresholds derived again, comparison
    // with the earlier text, check and send.
    Livello_LostFocus(i);
}

// ---- Time, sensor kind, defaults, unit ------------------------------------------------

void Serbatoio::DatoTempo_KeyPress(int16_t& k) { FiltroTastoNumero(DatoTempo, k); }

void Serbatoio::DatoTempo_LostFocus() {
    ModelloSerbatoio& s = modello();
    const double v = ConvertoTestoInNumero(DatoTempo.Text());
    DatoTempo.SetText(formatoSerbatoio(s.Tempo, v));
    // The comparison must precede the assignment below, which overwrites the old time. The send
    // does not depend on it: leaving the field queues a write whenever the page passes the check.
    if (v != s.Tempo.Valore) CampoCambiatoSerbatoio = true;
    s.Tempo.Valore = v;
    if (ControlloDati()) MandoParametriSerbatoio(0, codice::ScritturaSerbatoio);
}

void Serbatoio::SceltaSens_Click(int16_t i) {
    // Only the option that has become selected acts; one being switched off is ignored.
    if (!SceltaSens[i].Value()) return;
    ScelgoSensoreSerbatoio(i);
    if (SceltaSens[i].Enabled() && ControlloDati()) MandoParametriSerbatoio(0, codice::ScritturaSerbatoio);
    // The sensor type decides which default button is offered, so the buttons are chosen again
    // after it changes.
    mostroPredefiniti();
}

void Serbatoio::Predefiniti_Click(int16_t i) {
    ValoriPredefinitiSerbatoio(ChiavePredefinitiSerbatoio(i));
    const auto& l = modello().Livelli;
    for (int16_t k = 0; k < 2; ++k)
        Livello[k].SetText(aDestra(formatoSerbatoio(l[size_t(k)].Elettrico, l[size_t(k)].Elettrico.Valore), lunghezza(k)));
    // The whitening goes before mostroSoglie, which reddens any threshold outside 0 to 100 %.
    Livello.Each([](forms::TextBox& t, int16_t) { t.SetBackColor(kBianco); });
    mostroSoglie();
    MandoParametriSerbatoio(0, codice::ScritturaSerbatoio);
}

void Serbatoio::UniTar_Click(int16_t i) {
    MostroAttivo(UniTar[i], false);
    MostroAttivo(UniTar[int16_t(1 - i)], true);
    // Button 0 leads to unit 1 (mV) and button 1 to unit 0 (percent). Only the view changes: the
    // model already holds both sides and nothing is sent.
    UnitaSoglie = uint8_t(1 - i);
    mostroSoglie();
}

// ---- Exit ---------------------------------------------------------------------------------

void Serbatoio::Esci_Click() { esco(false); }

void Serbatoio::esco(bool esc) {
    // The check comes before any question, so the exit's write starts from values that have passed
    // it. When it fails, the page stays open, except for Esc with nothing yet written.
    if (!ControlloDati()) {
        // Nothing written yet: Esc leaves as it came.
        if (esc && !PaginaModificataSerbatoio) {
            Servizio(Servizi().ChiudoPagina, false);
            return;
        }
        // The guided session may already have moved its step, so it is put back because the page
        // is not closing.
        PassoGuidato = PassoGuidatoIniziale;
        // The field and the range it must be brought into, not only a beep.
        const char* chiave = PaginaModificataSerbatoio ? "VALOREFUORILIMITI" : "VALOREFUORILIMITI_ESC";
        VisualizzoMessaggio(testoSerbatoio(chiave).arg(scartoCampo_, scartoLimiti_), 48,
                            LeggoTestoLingua(QLatin1String(kSezioneSegnalazioni), QStringLiteral("TITOLO_1")), 0);
        return;
    }
    UscitaPagina u;
    u.cambiata = PaginaModificataSerbatoio || CampoCambiatoSerbatoio;
    // The guided session ticks nothing of its own.
    u.opzione = ModoGuidato ? int16_t(-1) : PosizioneMenu.Opzione;
    u.domanda = [this] {
        const int16_t r = ChiedoUscita();
        // Any answer other than Yes or No means staying on the page, and the guided step goes back
        // as well.
        if (r != forms::vbYes && r != forms::vbNo) PassoGuidato = PassoGuidatoIniziale;
        return r;
    };
    u.preparo = [] {
        const int16_t opzione = PosizioneMenu.Opzione;
        // In a guided session the page's own modified mark is cleared; the range test protects the
        // array from an option outside the tuning pages.
        if (ModoGuidato && opzione >= 0 && opzione < kPagineTaratura) PagineModificate[size_t(opzione)] = false;
        return true;
    };
    u.confermo = [] { return SalvoParametriSerbatoio(PercorsoImmagineMappa()); };
    u.codici = {codice::UscitaSerbatoio, codice::UscitaSerbatoioB7};
    u.ripristinoAttende = true;
    u.chiudo = [] { Servizio(Servizi().ChiudoPagina, ModoGuidato); };
    u.scrivo = [this] {
        MandoParametriSerbatoio(0, codice::UscitaSerbatoio);
        return true;
    };
    // The revert uses the same code as the confirmed write and differs only in the 1, which sends
    // the values as read and skips the check.
    u.ripristino = [this] { MandoParametriSerbatoio(1, codice::UscitaSerbatoio); };
    EscoDallaPagina(u);
}

// ---- Time-out row and opener -------------------------------------------------------------

void TimeOutSerbatoio(ContestoTimeOut&) {
    // The page is made usable whatever code was awaited; the warning below concerns only this
    // page's two code ranges.
    AbilitoFinestraAttiva(true);
    const int16_t c = CodiceAtteso;
    const auto dentro = [c](IntervalloCodici i) { return c >= i.Da && c <= i.A; };
    if (!dentro(codice::IntervalloSerbatoio) && !dentro(codice::IntervalloSerbatoioB7)) return;
    // The exit's writes end in the exit; an edit's lost write leaves the page
    // changed, so that the next exit writes again.
    if (c == codice::UscitaSerbatoio || c == codice::UscitaSerbatoioB7) return;
    // Reached by a lost read as well as by a lost edit write, since both leave the page showing
    // values the ECU has not confirmed.
    AvvisoScritturaSerbatoio();
}

void MostroSerbatoio() {
    AproPagina<Serbatoio>(Apertura::Intera);
}

}  // namespace cadrix
