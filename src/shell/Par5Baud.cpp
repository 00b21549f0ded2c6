/*
 * Builds the settings page in code, fills it from the settings file and the link record, and
 * writes the entries back once they pass the checks. The constructor creates the controls and
 * binds their events; Form_Load then reads the stored values, keeping the link ones in
 * parametri5B_, to which Annulla returns the advanced boxes. The advanced frame works as a layer
 * over the page: Avanzate_Click switches the main controls off, TastoOK_Click switches them on
 * again, and neither stores anything. Edits live only in the controls until Salva_Click, which
 * stops at the first refused entry or writes both files and closes the page.
 */
#include "shell/Par5Baud.h"

#include "base/Colori.h"
#include "base/Conversioni.h"
#include "base/Ini.h"
#include "base/Lingua.h"
#include "base/Stato.h"
#include "pages/comune/Pagina.h"
#include "platform/basic/Basic.h"
#include "platform/forms/Beep.h"
#include "platform/forms/Keys.h"
#include "shell/Finestre.h"
#include "shell/Immagini.h"
#include "shell/MDISeqF.h"
#include "shell/Pagine.h"
#include "shell/Registrazione.h"
#include "shell/SeqFasato.h"

namespace cadrix {

namespace {

const QString kSezionePar5Baud = QString::fromLatin1(kFinestraPar5Baud);
// The numbered labels, the units and the caption of TipoAgg are looked up here; the frame title,
// the advice and the tooltips are under the window's own name.
const QString kSezioneTesti = QStringLiteral("PAR5BAUD");

constexpr int16_t kTempoTP = 10;
constexpr int16_t kDistanzaTP = 9;
constexpr int16_t kMsgSuccessivi = 11;
constexpr int16_t kTempoAcqDati = 12;
// Splits the control arrays between the two frames. An advanced box is tied to its key, its
// tooltip and its record value by position alone, so a new one needs an entry at the same place in
// kChiaviAvanzate, kSuggerimenti and the list in RiempioCaselleAvanzate.
constexpr int16_t kUltimaAvanzata = 10;

// Keys of section 5_BAUD written from boxes 0..10, in the order of the file.
constexpr const char* kChiaviAvanzate[] = {
    "Code_adresse",   "Synchro",           "Tempo_Synchro",        "MotClef_1",   "Tempo_MotClef1", "MotClef_2",
    "Tempo_MotClef2", "Tempo_MotClef2Neg", "Tempo_CodeAdresseNeg", "Distanza_TP", "Tempo_TP",
};

// The tail of each box's tooltip, after the common prefix.
constexpr const char* kSuggerimenti[] = {" = 91",  " = 55",  " = 250", " = E9",   " = 60",  " = 8F", " = 60",
                                         " = 300", " = 250", " = 1000", " = 800", " = 0 ms"};

// Keeps the low byte only and shows it as two digits: 5 gives 05, 0x1E9 gives E9.
QString testoEsadecimale(int valore) { return QStringLiteral("%1").arg(valore & 0xFF, 2, 16, QLatin1Char('0')).toUpper(); }
// Pads to four places with blanks, so 60 gets two in front; a longer number is not cut. Whoever
// reads the box has to allow for the blanks.
QString testoDecimale(int32_t valore) { return QString::number(valore).rightJustified(4, QLatin1Char(' ')); }

// Key filter shared by the boxes: blank empties, Enter moves on, digits and
// backspace pass, letters A-F only where allowed.
void filtroTasti(forms::TextBox& box, int16_t& tasto, bool esadecimale) {
    // Returning leaves the key as typed, so small letters get in too; Parametri5B_LostFocus makes
    // them capitals.
    if (esadecimale && ((tasto >= 'A' && tasto <= 'F') || (tasto >= 'a' && tasto <= 'f'))) return;
    FiltroTastoNumero(box, tasto);
}

}  // namespace

// One test settles a box's length limit, the keys it takes, its padding and the format it is
// filled in, which keeps these four in step.
bool CasellaEsadecimale(int16_t i) { return i == 0 || i == 1 || i == 3 || i == 5; }

Par5Baud::Par5Baud() : Form(QString::fromLatin1(kFinestraPar5Baud), forms::FormKind::MdiChild) {
    PreparoPagina(*this);
    SfondoFinestre.SetStretch(true);

    // BoxI: port, rate, kind of initialisation, pause and polling period.
    BoxI.Move(0, 480, 6600, 3420);
    for (int16_t i = 0; i < kEtichette; ++i) {
        forms::Container& dove = i <= kUltimaAvanzata ? static_cast<forms::Container&>(BoxAvanzate) : BoxI;
        // The slot must be filled before Lab5Baud(i) is called, because the accessor dereferences
        // whatever pointer it finds there.
        etichette_[static_cast<size_t>(i)] = std::make_unique<forms::Label>(dove);
        forms::Label& l = Lab5Baud(i);
        l.SetIndex(i);
        l.SetName(QStringLiteral("Lab5Baud"));
        l.SetBackStyle(0);
        l.SetWordWrap(true);
    }
    // Each box is made together with its unit label, so kCaselle and kUnita must stay equal: a
    // larger kCaselle would index past the end of unita_.
    for (int16_t i = 0; i < kCaselle; ++i) {
        forms::Container& dove = i <= kUltimaAvanzata ? static_cast<forms::Container&>(BoxAvanzate) : BoxI;
        parametri_[static_cast<size_t>(i)] = std::make_unique<forms::TextBox>(dove);
        unita_[static_cast<size_t>(i)] = std::make_unique<forms::Label>(dove);
        forms::TextBox& t = Parametri5B(i);
        t.SetIndex(i);
        t.SetName(QStringLiteral("Parametri5B"));
        t.SetMaxLength(CasellaEsadecimale(i) ? 2 : 4);
        t.SetAlignment(1);
        t.SetBackColor(forms::vbWhite);
        forms::Label& u = UMi5B(i);
        u.SetIndex(i);
        u.SetName(QStringLiteral("UMi5B"));
        u.SetBackStyle(0);
    }

    const int32_t passo = 480, primo = 360, xEtichetta = 240, xValore = 3700;
    // Row r starts at 360 + r * 480, so row 2 lies at 1320; the controls beside the label repeat
    // the same sum.
    auto riga = [&](int16_t etichetta, int r) {
        Lab5Baud(etichetta).Move(xEtichetta, primo + r * passo, 3360, 315);
    };
    // Label numbers do not follow the rows: 13, 14, 12, 11 and 15 stand on rows 0 to 4. Box 11
    // shares its number with its label, but box 12 goes with label 15, since label 12 belongs to
    // TipoAgg.
    riga(13, 0);
    lblCom.SetCaption(QStringLiteral("Com"));
    lblCom.SetBackStyle(0);
    lblCom.Move(xValore, primo + 30, 420, 285);
    txtSeriale.SetMaxLength(2);
    txtSeriale.SetAlignment(2);
    txtSeriale.SetBackColor(forms::vbWhite);
    txtSeriale.Move(xValore + 450, primo, 450, 315);
    riga(14, 1);
    for (const char* v : {"9600", "10400", "19200", "38400"}) Baud.AddItem(QLatin1String(v));
    Baud.Move(xValore, primo + passo, 1350, 315);
    riga(12, 2);
    TipoAgg.Move(xValore, primo + 2 * passo, 2700, 315);
    riga(11, 3);
    riga(15, 4);
    for (int16_t i : {kMsgSuccessivi, kTempoAcqDati}) {
        const int r = i == kMsgSuccessivi ? 3 : 4;
        Parametri5B(i).Move(xValore, primo + r * passo, 700, 315);
        UMi5B(i).Move(xValore + 780, primo + r * passo + 30, 600, 285);
    }
    Avanzate.Move(6600 - 240 - 1500, primo + 5 * passo, 1500, 420);

    // BoxAvanzate: boxes 0..5 on the left, 6..10 on the right, OK and Annulla at the foot.
    BoxAvanzate.Move(0, 480, 9600, 3840);
    for (int16_t i = 0; i <= kUltimaAvanzata; ++i) {
        const bool sinistra = i <= 5;
        // Both columns count their rows from 0: box 8 is in the right one with r = 2, hence x =
        // 4900 and y = 360 + 2 * 450 = 1260.
        const int r = sinistra ? i : i - 6;
        const int32_t x = sinistra ? 240 : 4900;
        const int32_t y = 360 + r * 450;
        Lab5Baud(i).Move(x, y, 2800, 315);
        Parametri5B(i).Move(x + 2860, y, 700, 315);
        UMi5B(i).Move(x + 3640, y + 30, 600, 285);
    }
    TastoOK.SetCaption(QStringLiteral("&OK"));
    TastoOK.Move(9600 / 2 - 1500 - 120, 3240, 1500, 420);
    Annulla.Move(9600 / 2 + 120, 3240, 1500, 420);
    // The frame's visibility doubles as the page's state: Form_Resize reads it to decide whether
    // Esci and Salva are enabled.
    BoxAvanzate.SetVisible(false);
    BoxAvanzate.SetEnabled(false);

    Esci.Move(0, 0, 1500, 450);
    Esci.SetToolTipText(QStringLiteral("ESC"));
    Salva.Move(0, 0, 1500, 450);
    Segnalazione.SetBackStyle(0);
    Segnalazione.SetWordWrap(true);
    Segnalazione.SetAlignment(2);
    Segnalazione.Move(120, 0, 6000, 600);

    // Tab order: the main boxes, Avanzate, Salva, Esci; then the advanced boxes.
    Parametri5B(kMsgSuccessivi).SetTabIndex(Avanzate.TabIndex());
    Parametri5B(kTempoAcqDati).SetTabIndex(Avanzate.TabIndex());
    Salva.SetTabIndex(Esci.TabIndex());
    for (int16_t i = 0; i <= kUltimaAvanzata; ++i) Parametri5B(i).SetTabIndex(TastoOK.TabIndex());

    Load = [this] { Form_Load(); };
    Resize = [this] { Form_Resize(); };
    ColloUscitaVersoMenu(*this, Esci);
    for (int16_t i = 0; i < kCaselle; ++i) {
        forms::TextBox& t = Parametri5B(i);
        // The index is captured by value, so each box keeps its own number after the loop variable
        // is gone.
        t.KeyPress = [this, i](int16_t& tasto) { Parametri5B_KeyPress(i, tasto); };
        t.GotFocus = [this, i] { Parametri5B_GotFocus(i); };
        t.LostFocus = [this, i] { Parametri5B_LostFocus(i); };
    }
    txtSeriale.KeyPress = [this](int16_t& tasto) { txtSeriale_KeyPress(tasto); };
    // Takes away the red that Segno leaves on a refused entry; the numbered boxes do the same in
    // Parametri5B_LostFocus.
    txtSeriale.LostFocus = [this] { txtSeriale.SetBackColor(forms::vbWhite); };
    Baud.LostFocus = [this] { Baud.SetBackColor(forms::vbWhite); };
    TipoAgg.KeyPress = [this](int16_t& tasto) {
        if (tasto != forms::vbKeyReturn) return;
        tasto = 0;
        FocusNext();
    };
    Salva.Click = [this] { Salva_Click(); };
    Esci.Click = [this] { Esci_Click(); };
    Avanzate.Click = [this] { Avanzate_Click(); };
    TastoOK.Click = [this] { TastoOK_Click(); };
    Annulla.Click = [this] { Annulla_Click(); };
}

Par5Baud::~Par5Baud() = default;

void Par5Baud::Form_Load() {
    for (forms::Control* c : std::initializer_list<forms::Control*>{&BoxI, &TipoAgg, &BoxAvanzate})
        c->SetBackColor(ColoreSfondo);
    SetBackColor(ColoreSfondo);
    PosizionoPagina(*this, 0);

    FormMDISeqF().SetCaption(LeggoTestoLingua(kSezionePar5Baud, QStringLiteral("CAPTION")));
    BoxAvanzate.SetCaption(LeggoTestoLingua(kSezionePar5Baud, QStringLiteral("BOXAVANZATE.CAPTION")));
    BoxAvanzate.SetForeColor(forms::vbBlack);
    for (int16_t i = 0; i < kEtichette; ++i) {
        Lab5Baud(i).SetCaption(LeggoTestoLingua(kSezioneTesti, QStringLiteral("LAB5BAUD.") + QString::number(i)));
        Lab5Baud(i).SetForeColor(kBluScuro);
    }
    for (int16_t i = 0; i < kUnita; ++i) {
        UMi5B(i).SetCaption(LeggoTestoLingua(kSezioneTesti, QStringLiteral("UMI5B.") + QString::number(i)));
        UMi5B(i).SetForeColor(kBluScuro);
    }
    Segnalazione.SetCaption(LeggoTestoLingua(kSezionePar5Baud, QStringLiteral("SEGNALAZIONE.0")));
    Segnalazione.SetForeColor(forms::vbBlack);
    TipoAgg.SetCaption(LeggoTestoLingua(kSezioneTesti, QStringLiteral("TIPOAGG")));
    const QString tasti = QLatin1String(kSezioneTasti);
    Salva.SetCaption(LeggoTestoLingua(tasti, QStringLiteral("SALVA")));
    Annulla.SetCaption(LeggoTestoLingua(tasti, QStringLiteral("ANNULLA")));
    Esci.SetCaption(LeggoTestoLingua(tasti, QStringLiteral("ESCI")));
    Avanzate.SetCaption(LeggoTestoLingua(tasti, QStringLiteral("AVANZATE")));

    const QString impostazioni = IniImpostazioni();
    const QString porta = LeggoIni(impostazioni, QStringLiteral("SERIALE"), QStringLiteral("PORTA"), QStringLiteral("COM1"));
    // Drops the three letters of the port name, so COM12 shows as 12. A stored value of three
    // characters or fewer leaves the box empty, and Salva_Click then refuses it.
    txtSeriale.SetText(porta.mid(3));
    const QString baud =
        LeggoIni(impostazioni, QStringLiteral("SERIALE"), QStringLiteral("BAUDRATE"), QStringLiteral("38400"));
    QStringList voci;
    for (int32_t i = 0; i < Baud.ListCount(); ++i) voci << Baud.List(i);
    // The list must already hold its entries here, which the constructor sees to. With no rate
    // selected the index is below 0 and the page cannot be saved.
    Baud.SetListIndex(CercoTestoInElenco(baud, voci, 0, -1));

    // Must come before the boxes are filled, as they take their values from this record. Nothing
    // on the page changes it afterwards, so it keeps the state at loading.
    LeggoParametriCollegamento(parametri5B_, true);
    RiempioCaselleAvanzate();
    // The record's value is scaled by 1000 and rounded for display: 0.06 appears as 60. The limits
    // in Salva_Click and the text written to the file use the scaled figure.
    Parametri5B(kMsgSuccessivi).SetText(testoDecimale(basic::CLng(parametri5B_.MsgSuccessivi * 1000.0)));
    Parametri5B(kTempoAcqDati).SetText(testoDecimale(parametri5B_.TempoAcqDati));
    // Only the value 1 ticks the box; any other shows as unticked and is saved as 0.
    TipoAgg.SetValue(parametri5B_.Tipo_Agg == 1 ? forms::vbChecked : forms::vbUnchecked);

    const QString prefisso = LeggoTestoLingua(kSezionePar5Baud, QStringLiteral("PARAMETRI5B.TOOLTIPTEXT"));
    txtSeriale.SetToolTipText(prefisso + QStringLiteral(" = COM1"));
    Baud.SetToolTipText(prefisso + QStringLiteral(" = 38400"));
    TipoAgg.SetToolTipText(LeggoTestoLingua(kSezionePar5Baud, QStringLiteral("TIPOAGG.TOOLTIPTEXT")));
    // Runs one box past the advanced ones, to box 11, which is why kSuggerimenti has twelve
    // entries against eleven keys. Box 12 shows its permitted range instead.
    for (int16_t i = 0; i <= kMsgSuccessivi; ++i)
        Parametri5B(i).SetToolTipText(prefisso + QLatin1String(kSuggerimenti[i]));
    Parametri5B(kTempoAcqDati).SetToolTipText(QStringLiteral("50 .. 1000"));
    Form_Resize();
}

// Serves both the loading of the page and Annulla. The list follows the box numbers and so the
// order of kChiaviAvanzate; with two entries swapped, a value would be shown in one box and saved
// under the other's key.
void Par5Baud::RiempioCaselleAvanzate() {
    const RecordParametriCollegamento& p = parametri5B_;
    const int32_t valori[] = {p.Code_adresse,   p.Synchro,           p.Tempo_Synchro,        p.MotClef_1,
                              p.Tempo_MotClef1, p.MotClef_2,         p.Tempo_MotClef2,       p.Tempo_MotClef2Neg,
                              p.Tempo_CodeAdresseNeg, p.Distanza_TP, p.Tempo_TP};
    for (int16_t i = 0; i <= kUltimaAvanzata; ++i)
        Parametri5B(i).SetText(CasellaEsadecimale(i) ? testoEsadecimale(valori[i]) : testoDecimale(valori[i]));
}

void Par5Baud::Form_Resize() {
    const int32_t w = ScaleWidth();
    const int32_t h = ScaleHeight();
    StendoSfondoFinestra(*this, SfondoFinestre);
    BoxI.SetLeft(w / 2 - BoxI.Width() / 2);
    // A hidden frame is not moved along; Avanzate_Click works out its place afresh on opening.
    if (BoxAvanzate.Visible()) BoxAvanzate.SetLeft(w / 2 - BoxAvanzate.Width() / 2);
    Esci.SetLeft(w / 2 - Esci.Width() / 2);
    Esci.SetTop(h - 2 * Esci.Height() - 250);
    // Leaves a gap of a fifth of a button: with a width of 1500, Salva starts 1800 to the right of
    // Esci's left edge, 300 after its end.
    Salva.Move(static_cast<int32_t>(Esci.Left() + 1.2 * Esci.Width()), Esci.Top());
    // Leaving and saving stay off while the advanced frame is open.
    const bool principale = !BoxAvanzate.Visible();
    for (forms::CommandButton* b : {&Esci, &Salva}) {
        b->SetVisible(true);
        b->SetEnabled(principale);
    }
    // With Left at 120 the width is w - 360, leaving 120 free on the left and 240 on the right.
    Segnalazione.SetWidth(w - 3 * Segnalazione.Left());
    Segnalazione.SetTop(static_cast<int32_t>(Salva.Top() - 0.2 * Salva.Height()) - Segnalazione.Height());
}

void Par5Baud::Parametri5B_KeyPress(int16_t indice, int16_t& tasto) {
    filtroTasti(Parametri5B(indice), tasto, CasellaEsadecimale(indice));
}

void Par5Baud::txtSeriale_KeyPress(int16_t& tasto) { filtroTasti(txtSeriale, tasto, false); }

// The padding counts towards the limit of four characters, so a box still holding its blanks would
// have no room for another digit.
void Par5Baud::Parametri5B_GotFocus(int16_t indice) {
    forms::TextBox& t = Parametri5B(indice);
    t.SetText(t.Text().trimmed());
}

// Restores the padding removed on entry. An emptied decimal box becomes four blanks, which
// Salva_Click still treats as empty, while an emptied hexadecimal box becomes 00.
void Par5Baud::Parametri5B_LostFocus(int16_t indice) {
    forms::TextBox& t = Parametri5B(indice);
    t.SetBackColor(forms::vbWhite);
    const QString s = t.Text().trimmed();
    if (CasellaEsadecimale(indice))
        t.SetText(s.toUpper().rightJustified(2, QLatin1Char('0')));
    else
        t.SetText(s.rightJustified(4, QLatin1Char(' ')));
}

// Marks the refused entry and puts the cursor there; the colour stays until the control loses the
// focus. For an advanced box the caller opens the frame first, so that the focus can go to a
// visible, enabled control.
void Par5Baud::Segno(forms::Control& controllo) {
    forms::Beep();
    controllo.SetBackColor(kRosso);
    controllo.SetFocus();
}

// The checks run in a fixed order and the first failure returns, so both files stay untouched
// unless all entries pass.
void Par5Baud::Salva_Click() {
    const QString porta = txtSeriale.Text().trimmed();
    if (porta.isEmpty() || porta == QLatin1String("0") || porta == QLatin1String("00")) {
        Segno(txtSeriale);
        return;
    }
    if (Baud.ListIndex() < 0) {
        Segno(Baud);
        return;
    }
    // Has to precede the range checks: Val reads an empty text as 0, which the range of box 11
    // would accept.
    for (int16_t i = 0; i < kCaselle; ++i) {
        if (!Parametri5B(i).Text().trimmed().isEmpty()) continue;
        if (i <= kUltimaAvanzata) Avanzate_Click();
        Segno(Parametri5B(i));
        return;
    }
    auto valore = [this](int16_t i) { return basic::Val(Parametri5B(i).Text()); };
    // A TesterPresent time-out of 0 would leave the link without a time-out.
    if (valore(kTempoTP) > 800 || valore(kTempoTP) <= 0) {
        Avanzate_Click();
        Segno(Parametri5B(kTempoTP));
        return;
    }
    // Equal values pass. A Tempo_TP of 800 goes with a Distanza_TP of 1000, but with 700 the page
    // marks Distanza_TP as the entry to change.
    if (valore(kTempoTP) > valore(kDistanzaTP)) {
        Avanzate_Click();
        Segno(Parametri5B(kDistanzaTP));
        return;
    }
    if (valore(kMsgSuccessivi) < 0 || valore(kMsgSuccessivi) > 500) {
        Segno(Parametri5B(kMsgSuccessivi));
        return;
    }
    // Both ends are allowed, matching the range shown in the box's tooltip.
    if (valore(kTempoAcqDati) < 50 || valore(kTempoAcqDati) > 1000) {
        Segno(Parametri5B(kTempoAcqDati));
        return;
    }

    // Removes one leading zero, so 07 is stored as COM7 while 10 stays as it is. Zero itself was
    // refused above.
    const QString numero = porta.size() == 2 && porta.startsWith(QLatin1Char('0')) ? porta.mid(1) : porta;
    const QString impostazioni = IniImpostazioni();
    ScrivoIni(impostazioni, QStringLiteral("SERIALE"), QStringLiteral("PORTA"), QStringLiteral("COM") + numero);
    ScrivoIni(impostazioni, QStringLiteral("SERIALE"), QStringLiteral("BAUDRATE"),
              Baud.List(Baud.ListIndex()).trimmed());

    const QString collegamento = IniCollegamento();
    const QString sezione = QStringLiteral("5_BAUD");
    // Trimming keeps the display blanks out of the file; hexadecimal boxes are written as bare
    // digits such as 8F.
    for (int16_t i = 0; i <= kUltimaAvanzata; ++i)
        ScrivoIni(collegamento, sezione, QLatin1String(kChiaviAvanzate[i]), Parametri5B(i).Text().trimmed());
    ScrivoIni(collegamento, sezione, QStringLiteral("Tipo_Agg"),
              TipoAgg.Value() == forms::vbChecked ? QStringLiteral("1") : QStringLiteral("0"));
    ScrivoIni(collegamento, sezione, QStringLiteral("MsgSuccessivi"), Parametri5B(kMsgSuccessivi).Text().trimmed());
    ScrivoIni(collegamento, sezione, QStringLiteral("TempoAcqDati"), Parametri5B(kTempoAcqDati).Text().trimmed());
    Esci_Click();
}

void Par5Baud::Esci_Click() { forms::Unload(*this); }

// Also called by Salva_Click to bring a refused advanced box into view. Salva and Esci stay off
// until OK or Annulla closes the frame.
void Par5Baud::Avanzate_Click() {
    // Over the main frame, which it disables.
    BoxAvanzate.Move(ScaleWidth() / 2 - BoxAvanzate.Width() / 2, BoxI.Top());
    BoxAvanzate.ZOrder(0);
    BoxAvanzate.SetEnabled(true);
    BoxAvanzate.SetVisible(true);
    for (forms::Control* c : std::initializer_list<forms::Control*>{&Avanzate, &BoxI, &Salva, &Esci})
        c->SetEnabled(false);
}

// Closes the frame and leaves the edits in the boxes, unchecked and unsaved until Salva_Click.
void Par5Baud::TastoOK_Click() {
    BoxAvanzate.SetVisible(false);
    BoxAvanzate.SetEnabled(false);
    for (forms::Control* c : std::initializer_list<forms::Control*>{&BoxI, &Avanzate, &Salva, &Esci})
        c->SetEnabled(true);
}

// Goes back to the values read at loading, not to those of the last OK: change 60 to 80, press OK,
// reopen and cancel, and the box shows 60 again.
void Par5Baud::Annulla_Click() {
    RiempioCaselleAvanzate();
    TastoOK_Click();
    Esci.SetVisible(true);
}

// The move hands the form over to the instance keeper, so it outlives this call; only the returned
// reference may be used from here on.
void AproPar5Baud() {
    forms::Form& f = TengoNuovaIstanza(std::make_unique<Par5Baud>());
    f.Show();
}

}  // namespace cadrix
