/*
 * Runs the two-point calibration of a pressure sensor on one form, with `Benzina` choosing the
 * parameter model, formats, texts and block. Form_Load fills that shared model from the working
 * image, starts polling record 0xC7 and queues the read of the block. From then on live records
 * switch the two point boxes on and off, while Acquisisci_Click and DatoFis_LostFocus put each
 * value straight into the model. Esci_Click checks the points, then hands over the steps that
 * compute the line, send the block and save the image. RifiutoInVista ties the exit's refusal to
 * later edits, which recheck the points while it is shown.
 */
#include "pages/guided/PaginaSensore.h"

#include "base/Colori.h"
#include "base/Conversioni.h"
#include "base/Lingua.h"
#include "base/MsgBox1.h"
#include "base/Stato.h"
#include "calibration/ImmagineMappa.h"
#include "pages/guided/PagineTaratura.h"
#include "pages/guided/SensoriPressione.h"
#include "calibration/Stato.h"
#include "link/Coda.h"
#include "link/Principale.h"
#include "link/Registro.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "link/Trama.h"
#include "link/Risposta.h"
#include "livedata/Canali.h"
#include "livedata/Stato.h"
#include "pages/comune/Pagina.h"
#include "pages/guided/RecordLive.h"
#include "pages/guided/Registrazione.h"
#include "pages/guided/Stato.h"
#include "platform/basic/Basic.h"
#include "platform/forms/Beep.h"
#include "platform/forms/Keys.h"
#include "platform/forms/MDIForm.h"
#include "replies/Passi.h"

#include <algorithm>

namespace cadrix {

namespace {

// Style bits of the message box.
constexpr uint8_t kSiNoDomanda = 36;
constexpr uint8_t kSoloOK = 64;
constexpr int16_t kSi = 6;
constexpr int16_t kNo = 7;

// The cast gives both arms a common type, so the conditional yields a reference to the global
// model itself. Writes through it therefore reach the parameters that the checks, the line and the
// save work on.
ModelloSensorePressione& modello(bool benzina) {
    return benzina ? static_cast<ModelloSensorePressione&>(ParametriPressBenz) : ParametriMAP;
}

QString formato(double v, const QString& f) { return basic::Format(v, f); }

// The closing of the page through the navigation (the page's own instance).
void chiudo(const PaginaSensore& p, bool guidato) { Servizio(Servizi().ChiudoPaginaDi, p.Name(), guidato); }

}  // namespace

// The dynamic_cast also covers the closed page: a null form stays null, and a form of another type
// gives null too.
PaginaSensore* PaginaMAP() { return dynamic_cast<PaginaSensore*>(forms::FindForm(QString::fromLatin1(kFinestraT_MAP))); }
PaginaSensore* PaginaPressBenz() {
    return dynamic_cast<PaginaSensore*>(forms::FindForm(QString::fromLatin1(kFinestraT_PressBenz)));
}

// Sets geometry, placeholder captions and handlers only. The texts from the language file, the
// colours and the model's values come in Form_Load.
PaginaSensore::PaginaSensore(bool benzina)
    : Form(benzina ? QString::fromLatin1(kFinestraT_PressBenz) : QString::fromLatin1(kFinestraT_MAP), forms::FormKind::MdiChild),
      Benzina(benzina) {
    PreparoPagina(*this);
    SetCaption(QStringLiteral("SESSIONE DIAGNOSTICA - PROGRAMMAZIONE PERSONALIZZATA"));
    SetWidth(12000);
    SetHeight(9630);
    SfondoFinestre.SetStretch(true);
    BoxMinimo.SetCaption(QStringLiteral("MOTORE AL MINIMO"));
    BoxSpento.SetCaption(QStringLiteral("MOTORE SPENTO"));
    // The left edge is 0 only for now, as Form_Resize centres both frames.
    for (forms::Frame* b : {&BoxMinimo, &BoxSpento}) b->Move(0, b == &BoxMinimo ? 960 : 3600, 7215, 2535);
    for (int i = 0; i < 2; ++i) {
        const int32_t x = 300;
        // The labels run in pairs per box, while the units run by kind. For i = 1 that is
        // LabCampo(2) and LabCampo(3), but Mis(3) for the electrical unit and Mis(1) for the
        // physical one.
        LabCampo(2 * i).SetCaption(QStringLiteral("Valore elettrico"));
        LabCampo(2 * i).Move(x, 360, 2200, 300);
        DatoEl(i).SetBorderStyle(1);
        DatoEl(i).SetAlignment(1);
        DatoEl(i).SetUseMnemonic(false);
        DatoEl(i).Move(x, 700, 1600, 360);
        Mis(2 + i).SetCaption(QStringLiteral("U.C."));
        Mis(2 + i).Move(x + 1700, 760, 700, 300);
        LabCampo(2 * i + 1).SetCaption(QStringLiteral("Valore fisico"));
        LabCampo(2 * i + 1).Move(2900, 360, 2200, 300);
        DatoFis(i).SetAlignment(1);
        DatoFis(i).SetMaxLength(10);
        DatoFis(i).Move(2900, 700, 1600, 360);
        Mis(i).SetCaption(QStringLiteral("mbar"));
        Mis(i).Move(4600, 760, 700, 300);
        Legenda(i).SetCaption(QStringLiteral("mbar = kPa * 10"));
        Legenda(i).Move(2900, 1120, 2600, 300);
        Acquisisci(i).SetCaption(QStringLiteral("&Acquisisci"));
        Acquisisci(i).Move(5400, 660, 1500, 450);
        SegnalazioneBox(i).SetWordWrap(true);
        SegnalazioneBox(i).SetUseMnemonic(false);
        SegnalazioneBox(i).Move(x, 1600, 6600, 700);
        // `i` is captured by value because the handlers run long after the loop variable is gone.
        Acquisisci(i).Click = [this, i] { Acquisisci_Click(i); };
        DatoFis(i).GotFocus = [this, i] { DatoFis_GotFocus(i); };
        DatoFis(i).KeyPress = [this, i](int16_t& k) { DatoFis_KeyPress(i, k); };
        DatoFis(i).LostFocus = [this, i] { DatoFis_LostFocus(i); };
    }
    forms::Font grande;
    grande.Size = 14;
    grande.Bold = true;
    LabTar.SetFont(grande);
    DatiTar.SetFont(grande);
    LabTar.SetCaption(QStringLiteral("Giri :"));
    LabTar.Move(0, 300, 1500, 450);
    DatiTar.Move(1500, 300, 1800, 450);
    DatiTar.SetUseMnemonic(false);
    Segnalazione.SetWordWrap(true);
    Segnalazione.SetAlignment(2);
    Segnalazione.SetBackStyle(0);
    Segnalazione.SetUseMnemonic(false);
    Segnalazione.SetHeight(600);
    for (forms::CommandButton* b : {&Esci, &EsciTar, &AvantiTar, &IndietroTar}) {
        b->SetWidth(1800);
        b->SetHeight(450);
        b->SetVisible(false);
    }

    Load = [this] { Form_Load(); };
    Resize = [this] { Form_Resize(); };
    KeyDown = [this](int16_t& codice, int16_t maiuscole) { Tasti.Tasto(codice, maiuscole); };
    QueryUnload = [this](int16_t& annulla, int16_t modo) {
        // Only a close from the window's control menu is cancelled, which leaves the exit button's
        // checks and write as the way out for the user. A close made by the program passes.
        if (modo == forms::vbFormControlMenu) annulla = -1;
    };
    Tasti.EsciPagina = [this] { Esci_Click(); };
    // Forward from the MAP page with OBD on the K-line: a notice first, then on.
    Tasti.PrimaAvanti = [this] {
        if (!Benzina && ParametriMAP.CollegamentoOBD == 16)
            VisualizzoMessaggio(Testo(QStringLiteral("SEGNALAZIONE.2")), kSoloOK,
                                LeggoTestoLingua(QLatin1String(kSezioneSegnalazioni), QStringLiteral("TITOLO_1")), 0);
        // True with or without the notice, so the notice informs but never holds the user on the
        // page.
        return true;
    };
}

PaginaSensore::~PaginaSensore() = default;

QString PaginaSensore::Sezione() const { return Name(); }
QString PaginaSensore::Testo(const QString& chiave) const { return LeggoTestoLingua(Sezione(), chiave); }

// MAP values are whole numbers. The petrol page borrows the format of channel 27, the same channel
// its electrical value is taken from.
QString PaginaSensore::FormatoFisico() const { return Benzina ? FormatoCanale(27) : QStringLiteral("#0"); }

// ---- Load, layout, refresh ----------------------------------------------------------

void PaginaSensore::Form_Load() {
    PaginaAttiva = Benzina ? IdPagina::T_PressBenz : IdPagina::T_MAP;
    // A newly loaded page owes no write. Scrivo sets the flag, and this is the one place in the
    // class that clears it.
    ScritturaInSospeso = false;
    SetBackColor(ColoreSfondo);
    BoxMinimo.SetBackColor(ColoreSfondo);
    BoxSpento.SetBackColor(ColoreSfondo);
    BoxMinimo.SetForeColor(forms::vbBlack);
    BoxSpento.SetForeColor(forms::vbBlack);
    Tasti.Entro(*this, Benzina ? IdPagina::T_PressBenz : IdPagina::T_MAP, Sezione());
    BoxMinimo.SetCaption(Testo(QStringLiteral("BOXMINIMO.CAPTION")));
    BoxSpento.SetCaption(Testo(QStringLiteral("BOXSPENTO.CAPTION")));
    const QString tar = Benzina ? QStringLiteral("LABTARPBENZ.") : QStringLiteral("LABTARMAP.");
    const QString campi = Benzina ? QStringLiteral("LABPBENZ.") : QStringLiteral("LABMAP.");
    LabTar.SetCaption(Testo(tar + QStringLiteral("0")));
    for (int n = 0; n < 4; ++n) LabCampo(n).SetCaption(Testo(campi + QString::number(n)));
    for (int n = 0; n < 2; ++n) Acquisisci(n).SetCaption(Testo(QStringLiteral("ACQUISISCI.") + QString::number(n)));
    LabTar.SetForeColor(kBluScuro);
    for (int n = 0; n < 4; ++n) {
        LabCampo(n).SetForeColor(kBluScuro);
        Mis(n).SetForeColor(kBluScuro);
    }
    for (int n = 0; n < 2; ++n) {
        Legenda(n).SetForeColor(kBluScuro);
        SegnalazioneBox(n).SetForeColor(forms::vbBlack);
    }
    Segnalazione.SetForeColor(forms::vbBlack);
    if (Benzina) {
        // The TDX family works in bar, so the legend that converts kPa to mbar is hidden for it.
        const bool tdx = FamigliaTDX();
        for (int n = 0; n < 2; ++n) {
            Mis(n).SetCaption(tdx ? QStringLiteral("bar") : QStringLiteral("mbar"));
            Legenda(n).SetVisible(!tdx);
        }
    }

    // The live record 0xC7 as these pages lay it out.
    const int canali[] = {1, 27, 6, 22, 21, 41};
    // The array order is the field order of the record: channel 1 goes to position 0, 27 to 1, 6
    // to 2. RecordLiveSensore fills cells 0 to 2 in this same order and Acquisisci_Click picks
    // from them by number, so the three places must change together.
    for (int16_t p = 0; p < 6; ++p) PosizioneCanale[size_t(canali[p])] = p;
    TabellaValoriCanali[0].StatoCentralina[0] = 0;
    // One request, repeated every 300 ms with a time-out of 2 s.
    ImpostoInterrogazione(QByteArray::fromHex("21C7"), 300, 2000);
    FermoLettura();
    const QByteArray lettura = QByteArray::fromHex(Benzina ? "21DA" : "21D9");
    const int16_t codiceLettura = Benzina ? codice::LetturaPressBenz : codice::LetturaMAP;
    // A sequence of a single step, the read of this page's block; the -1 in the next code slot
    // closes it.
    SequenzaScrittura.Indice = 0;
    SequenzaScrittura.Messaggi[0] = lettura;
    SequenzaScrittura.TimeOut[0] = 2000;
    SequenzaScrittura.Codici[0] = codiceLettura;
    SequenzaScrittura.Codici[1] = -1;
    const QString immagine = CartellaApplicazione + QStringLiteral("/CDXMAPPA.TMP");
    if (Benzina)
        CaricoParametriPressBenz(immagine);
    else
        CaricoParametriMAP(immagine);
    // Runs after the load from the image, since it shows whatever the model holds. The page thus
    // has values on it before the ECU's own block is even asked for.
    AggiornoPagina();
    AccodoRichiesta(lettura, codiceLettura, 2000, 100);
    Form_Resize();
}

void PaginaSensore::Form_Resize() {
    StendoSfondo(*this, SfondoFinestre);
    const int32_t w = ScaleWidth(), h = ScaleHeight();
    // Top of the button row, leaving 1.2 button heights below it: with buttons of 450 and h =
    // 9000, 540 are kept and the row starts at 8460.
    const int32_t alto = h - int32_t(1.2 * Esci.Height());
    Tasti.Disponi(w, alto, Esci.Width(), Esci.Height());
    // The caption and its value move as one group, with a third of the free width on their left.
    // For w = 12000 and widths 1500 and 1800, the caption starts at 2900 and the value at 4400.
    LabTar.SetLeft((w - (DatiTar.Width() + LabTar.Width())) / 3);
    DatiTar.SetLeft(LabTar.Left() + LabTar.Width());
    BoxMinimo.SetLeft((w - BoxMinimo.Width()) / 2);
    BoxSpento.SetLeft((w - BoxSpento.Width()) / 2);
    // The message takes 90% of the width and ends 744.5 units above the button row.
    Segnalazione.Move(int32_t(0.05 * w), int32_t(alto - 544.5 - Segnalazione.Height() - 200), int32_t(0.9 * w));
}

// Copies the model to the controls and never the other way, so text typed but not yet stored by
// DatoFis_LostFocus is overwritten.
void PaginaSensore::AggiornoPagina() {
    const ModelloSensorePressione& m = modello(Benzina);
    const QString f = FormatoFisico();
    DatoEl(0).SetCaption(formato(m.El0.Valore, QStringLiteral("#0")));
    DatoFis(0).SetText(formato(m.Fis0.Valore, f));
    DatoEl(1).SetCaption(formato(m.El1.Valore, QStringLiteral("#0")));
    DatoFis(1).SetText(formato(m.Fis1.Valore, f));
    const bool ammessa = Benzina ? RettaPressBenzAmmessa() : RettaMAPAmmessa();
    BoxMinimo.SetEnabled(ammessa);
    BoxSpento.SetEnabled(ammessa);
    // Only the MAP page explains here why its boxes are disabled. The petrol page disables them
    // too but leaves the message label as it stands.
    if (!Benzina) Segnalazione.SetCaption(ammessa ? QString() : Testo(QStringLiteral("SEGNALAZIONE.1")));
}

// Takes its values from the live table, which RecordLiveSensore must have filled before calling.
void PaginaSensore::RecordLive() {
    const RecordValoriCanali& r = TabellaValoriCanali[0];
    DatiTar.SetCaption(r.Cella[2]);
    const int16_t stato = r.StatoCentralina[0];
    if (!Benzina) {
        // A line that is not allowed outranks the engine state: the boxes stay as AggiornoPagina
        // left them, disabled, whatever the record says.
        if (!RettaMAPAmmessa()) return;
        const bool si = stato == 0 || stato == 1;
        BoxMinimo.SetEnabled(si);
        BoxSpento.SetEnabled(si);
        return;
    }
    if (!RettaPressBenzAmmessa()) return;
    bool minimo = false, spento = false;
    // On TDX both points are taken in state 1 and told apart by engine speed, so at most one box
    // is open. At 900 rpm it is BoxMinimo, at 3000 BoxSpento, and at 1800 neither, which keeps the
    // two points well apart.
    if (FamigliaTDX()) {
        const double giri = ConvertoTestoInNumero(r.Cella[2]);
        if (stato == 1 && giri <= 1200)
            minimo = true;
        else if (stato == 1 && giri >= 2500)
            spento = true;
    } else {
        // Elsewhere speed plays no part and both boxes open together, so it is up to the user to
        // choose the right one.
        minimo = spento = stato == 0 || stato == 1;
    }
    BoxMinimo.SetEnabled(minimo);
    BoxSpento.SetEnabled(spento);
}

// ---- Points ------------------------------------------------------------------------

void PaginaSensore::Acquisisci_Click(int i) {
    const RecordValoriCanali& r = TabellaValoriCanali[0];
    ModelloSensorePressione& m = modello(Benzina);
    RecordParametroTaratura& el = i == 0 ? m.El0 : m.El1;
    // The value comes from the cell's text, not from the raw record, so the stored number is the
    // one the user saw when pressing the button.
    const QString& cella = r.Cella[Benzina ? 1 : 0];
    DatoEl(i).SetCaption(cella);
    el.Valore = ConvertoTestoInNumero(cella);
    // TDX points also carry the engine speed at which they were taken, from the same record as the
    // electrical value.
    if (Benzina && FamigliaTDX())
        (i == 0 ? ParametriPressBenz.Giri0 : ParametriPressBenz.Giri1).Valore = ConvertoTestoInNumero(r.Cella[2]);
    // Two equal points are taken, so that a point taken in the wrong box can be
    // taken again, and said in both boxes while they stand: they give no line.
    const QString uguali = m.El0.Valore == m.El1.Valore ? Testo(QStringLiteral("SEGNALAZIONE.0")) : QString();
    SegnalazioneBox(0).SetCaption(uguali);
    SegnalazioneBox(1).SetCaption(uguali);
    // Comes last because it judges the model, which must already hold the new point.
    AggiornoRifiuto();
}

void PaginaSensore::AggiornoRifiuto() {
    // Without a refusal on show nothing is checked, so a user still entering points is not warned
    // before trying to leave.
    if (!RifiutoInVista) return;
    const bool retta = Benzina ? RettaPressBenzAmmessa() : RettaMAPAmmessa();
    // The same test as BloccoAmmesso but without the beep, as this one runs at each edit. The text
    // may change from one reason to another before it disappears.
    const EsitoBloccoSensore esito = Benzina ? ControlloBloccoPressBenz(retta) : ControlloBloccoMAP(retta);
    RifiutoInVista = esito != EsitoBloccoSensore::Ammesso;
    Segnalazione.SetCaption(RifiutoInVista ? TestoRifiuto(esito) : QString());
}

QString PaginaSensore::TestoRifiuto(EsitoBloccoSensore esito) const {
    // Equal points have a text of their own; every other refusal shares the second one.
    return Testo(esito == EsitoBloccoSensore::PuntiUguali ? QStringLiteral("SEGNALAZIONE.3")
                                                          : QStringLiteral("SEGNALAZIONE.4"));
}

// Surrounding spaces would use up part of the 10 characters the box accepts.
void PaginaSensore::DatoFis_GotFocus(int i) { DatoFis(i).SetText(DatoFis(i).Text().trimmed()); }

// Setting `tasto` to 0 swallows the key. Digits and backspace pass, space empties the box, and
// everything not listed is dropped, the minus sign included, so no negative value can be typed.
void PaginaSensore::DatoFis_KeyPress(int i, int16_t& tasto) {
    if (tasto == forms::vbKeySpace) {
        DatoFis(i).SetText(QString());
        tasto = 0;
        return;
    }
    if (tasto == forms::vbKeyBack || (tasto >= '0' && tasto <= '9')) return;
    if (tasto == forms::vbKeyReturn) {
        tasto = 0;
        // Moving the focus on fires DatoFis_LostFocus, which is what stores the value.
        FocusNext();
        return;
    }
    if (Benzina && tasto == SeparatoreDecimale) {
        // One separator per number: with "1,2" in the box, a second comma is swallowed.
        if (DatoFis(i).Text().contains(QChar(SeparatoreDecimale))) tasto = 0;
        return;
    }
    tasto = 0;
}

void PaginaSensore::DatoFis_LostFocus(int i) {
    forms::TextBox& t = DatoFis(i);
    // The text is formatted first and read back afterwards, so the model holds the rounded number
    // on show and not extra decimals that were typed.
    t.SetText(formato(ConvertoTestoInNumero(t.Text()), FormatoFisico()));
    ModelloSensorePressione& m = modello(Benzina);
    (i == 0 ? m.Fis0 : m.Fis1).Valore = ConvertoTestoInNumero(t.Text());
    AggiornoRifiuto();
}

// Looks at the text and not at the model. It stops at the first box that fails and puts the focus
// there, so a second bad box is reported only at the next try.
bool PaginaSensore::ControlloDati() {
    for (int i = 0; i < 2; ++i) {
        QString t = DatoFis(i).Text().trimmed();
        // The comma is replaced in a local copy for the test alone: "1,5" is checked as "1.5"
        // while the box keeps its comma.
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        if (!basic::IsNumeric(t)) {
            forms::Beep();
            DatoFis(i).SetFocus();
            return false;
        }
    }
    return true;
}

// ---- Exit ----------------------------------------------------------------------------

bool PaginaSensore::BloccoAmmesso() {
    const bool retta = Benzina ? RettaPressBenzAmmessa() : RettaMAPAmmessa();
    const EsitoBloccoSensore esito = Benzina ? ControlloBloccoPressBenz(retta) : ControlloBloccoMAP(retta);
    if (esito == EsitoBloccoSensore::Ammesso) {
        // The label is cleared only when it holds a refusal of the exit. Otherwise it may carry
        // the text set by AggiornoPagina, which must stay.
        if (RifiutoInVista) Segnalazione.SetCaption(QString());
        RifiutoInVista = false;
        return true;
    }
    forms::Beep();
    Segnalazione.SetCaption(TestoRifiuto(esito));
    RifiutoInVista = true;
    return false;
}

bool PaginaSensore::Preparo() {
    // The guided exit gets its only block check here; the menu exit has already made one in
    // Esci_Click.
    if (!BloccoAmmesso()) return false;
    const bool retta = Benzina ? RettaPressBenzAmmessa() : RettaMAPAmmessa();
    // When the line is not allowed its calculation is skipped, yet the result is still true and
    // the exit goes on with the line the model already has.
    if (retta) {
        if (Benzina) CalcoloRettaPressBenz();
        else CalcoloRettaMAP();
    }
    return true;
}

bool PaginaSensore::Salvo() {
    // The same file that Form_Load reads, so the next opening starts from what is saved here.
    const QString immagine = CartellaApplicazione + QStringLiteral("/CDXMAPPA.TMP");
    return ImmagineSalvata(Benzina ? SalvoParametriPressBenz(immagine) : SalvoParametriMAP(immagine, true));
}

void PaginaSensore::Scrivo() {
    if (Benzina)
        MandoParametriPressBenz(0, 0, false, codice::UscitaPressBenz);
    else
        MandoParametriMAP(0, 0, false, codice::UscitaMAP);
    // Set as soon as the block is sent. If no acknowledgement comes, the next exit sees a change
    // even when the model compares equal, and writes again.
    ScritturaInSospeso = true;
}

void PaginaSensore::Esci_Click() {
    if (ModoGuidato) {
        UscitaPagina u;
        // The text is checked before the block, because the block test works on numbers that must
        // first be valid.
        u.preparo = [this] { return ControlloDati() && Preparo(); };
        u.scrivo = [this] {
            Scrivo();
            return true;
        };
        u.confermo = [this] { return Salvo(); };
        u.chiudo = [this] { chiudo(*this, ModoGuidato); };
        // Must be the code Scrivo sends with, since the exit recognises its acknowledgement by it.
        u.codici = {Benzina ? codice::UscitaPressBenz : codice::UscitaMAP};
        ProseguoDallaPagina(u, PosizionePasso);
        return;
    }
    // Comes before the test for changes, so text that is not a number keeps the page open even if
    // nothing was altered.
    if (!ControlloDati()) return;
    // An exit still waiting for the link counts as changes (PaginaApertaModificata).
    const bool cambiata = ScritturaInSospeso || PaginaApertaModificata() ||
                          (Benzina ? ControlloCambiamentiPressBenz() : ControlloCambiamentiMAP());
    if (!cambiata) {
        chiudo(*this, ModoGuidato);
        return;
    }
    // Points the ECU would not take are said before any question: Yes stays
    // to correct them, No leaves without saving (as No to the question below).
    if (!BloccoAmmesso()) {
        // BloccoAmmesso has just put the reason in the label, so the question can reuse its
        // caption.
        if (VisualizzoMessaggio(Segnalazione.Caption() + QStringLiteral("\r\n") + Testo(QStringLiteral("CORREGGO")),
                                kSiNoDomanda, LeggoTestoLingua(QLatin1String(kSezioneSegnalazioni), QStringLiteral("TITOLO_2")), 0) == kNo)
            chiudo(*this, ModoGuidato);
        return;
    }
    // From here the page is known to be changed and its text valid. That is why `cambiata` is
    // fixed and `preparo` omits the ControlloDati of the guided branch.
    UscitaPagina u;
    u.cambiata = true;
    u.opzione = PosizioneMenu.Opzione;
    // Points the ECU would not take: nothing written, the page stays with the warning.
    u.preparo = [this] { return Preparo(); };
    u.scrivo = [this] {
        Scrivo();
        return true;
    };
    u.confermo = [this] { return Salvo(); };
    u.chiudo = [this] { chiudo(*this, ModoGuidato); };
    u.codici = {Benzina ? codice::UscitaPressBenz : codice::UscitaMAP};
    EscoDallaPagina(u);
}

void PaginaSensore::AvantiTar_Click() { Tasti.Avanti(); }
void PaginaSensore::IndietroTar_Click() { Tasti.Indietro(); }
void PaginaSensore::EsciTar_Click() { Tasti.Lascio(); }

void PaginaSensore::Ripristino() {
    // Leaves ScritturaInSospeso untouched, so a lost write still counts as a change. Only the exit
    // button of the current mode is enabled again.
    SetEnabled(true);
    if (ModoGuidato)
        EsciTar.SetEnabled(true);
    else
        Esci.SetEnabled(true);
}

}  // namespace cadrix
