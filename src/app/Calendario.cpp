/*
 * Runs a modal date dialog and hands its outcome back as a number. ControlloOrologio creates the
 * form, gives it the reference date before loading, and reads tastoPremuto_ once the modal Show
 * has returned. Loading puts today's date in the boxes; from then on each edit goes through
 * ControlloDataInserita, which colours the boxes and enables or disables Conferma. Both buttons
 * record their code before unloading, so a close by other means leaves the code set at load.
 */
#include "app/Calendario.h"

#include "base/Colori.h"
#include "base/Disegni.h"
#include "base/Lingua.h"
#include "base/MsgBox1.h"
#include "platform/basic/Basic.h"
#include "platform/forms/Keys.h"
#include "platform/system/Program.h"
#include "platform/system/Clock.h"
#include "shell/MDISeqF.h"
#include "shell/Stato.h"

#include <memory>

namespace cadrix {

namespace {

const QString kSezioneCalendario = QStringLiteral("Calendario");

// The whole text is digits only (a plain whole number).
bool soloCifre(const QString& t) {
    // Blanks at the ends are dropped, so " 7 " passes; a sign, a decimal point or an exponent
    // fails, and so does an empty text.
    const QString s = t.trimmed();
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

// The captions and dates set here are starting values: Form_Load replaces those of the window,
// lblCal and the buttons with the current language's texts, and puts today's date in the boxes.
// The separators and the DD, MM and YYYY titles keep what they get here.
Calendario::Calendario() : Form(QStringLiteral("Calendario")) {
    PreparoDialogo(*this);
    Move(0, 0, 6210, 1800);

    lblCal[0].SetCaption(QStringLiteral("La data di sistema non è impostata correttamente. "));
    lblCal[0].SetForeColor(kRosso);
    lblCal[0].SetFontBold(true);
    lblCal[0].SetFontSize(9.75);
    lblCal[0].Move(120, 90, 5900, 300);
    lblCal[1].SetCaption(QStringLiteral("Data Sistema:"));
    lblCal[1].SetForeColor(0xFF0000);
    lblCal[1].SetFontBold(true);
    lblCal[1].Move(120, 840, 1600, 285);

    struct Campo {
        forms::TextBox* box;
        forms::Label* titolo;
        const char* testoTitolo;
        const char* testo;
        int32_t x, w, lunghezza;
    };
    const Campo campi[] = {
        {&txtGiorno, &lblDD, "DD", "99", 1800, 450, 2},
        {&txtMese, &Label1, "MM", "12", 2430, 450, 2},
        {&txtAnno, &Label2, "YYYY", "2008", 3060, 690, 4},
    };
    for (const Campo& c : campi) {
        c.box->SetAlignment(2);
        c.box->SetMaxLength(c.lunghezza);
        c.box->SetText(QLatin1String(c.testo));
        c.box->Move(c.x, 780, c.w, 330);
        c.titolo->SetCaption(QLatin1String(c.testoTitolo));
        c.titolo->SetAlignment(2);
        c.titolo->Move(c.x, 540, c.w, 225);
    }
    for (forms::Label* s : {&lblSep1, &lblSep2}) {
        s->SetCaption(QStringLiteral("/"));
        s->SetAlignment(2);
        s->SetFontBold(true);
    }
    // The row is laid out edge to edge: the day box ends at 1800 + 450 = 2250, the separator at
    // 2430 where the month box starts, and the second one runs from 2880 to the year box at 3060.
    lblSep1.Move(2250, 810, 180, 285);
    lblSep2.Move(2880, 810, 180, 285);
    cmdConferma.SetCaption(QStringLiteral("Conferma"));
    cmdConferma.Move(3960, 750, 1000, 405);
    cmdAnnulla.SetCaption(QStringLiteral("Annulla"));
    cmdAnnulla.Move(5000, 750, 1000, 405);

    Load = [this] { Form_Load(); };
    for (forms::TextBox* b : {&txtGiorno, &txtMese, &txtAnno}) {
        // A key is swallowed by setting its code to 0. This filters keystrokes only, so
        // ControlloDataInserita still checks the whole text.
        b->KeyPress = [](int16_t& tasto) {
            if ((tasto < '0' || tasto > '9') && tasto != forms::vbKeyBack) tasto = 0;
        };
        b->Change = [this] {
            // Off while Form_Load fills the boxes one by one; otherwise the check would run on a
            // mix of old and new parts.
            if (controlloAttivo_) ControlloDataInserita();
        };
    }
    cmdConferma.Click = [this] { cmdConferma_Click(); };
    cmdAnnulla.Click = [this] { cmdAnnulla_Click(); };
}

void Calendario::Form_Load() {
    SetCaption(LeggoTestoLingua(kSezioneCalendario, QStringLiteral("CAPTION.0")));
    // The clock check comes before the main window is shown, so FinestraMDISeqF can be null here;
    // the logo is then drawn instead.
    SetIcon(FinestraMDISeqF ? FinestraMDISeqF->Logo.Picture() : DisegnoLogo());
    lblCal.Each([](forms::Label& l, int16_t i) {
        l.SetCaption(LeggoTestoLingua(kSezioneCalendario, QStringLiteral("LBLCAL.") + basic::Format(i, QStringLiteral("#0"))));
    });
    cmdAnnulla.SetCaption(LeggoTestoLingua(QLatin1String(kSezioneTasti), QStringLiteral("ANNULLA1")));
    cmdConferma.SetCaption(LeggoTestoLingua(QLatin1String(kSezioneTasti), QStringLiteral("CONFERMA")));

    tastoPremuto_ = kCalendarioAperto;
    controlloAttivo_ = false;
    const QDate oggi = clock::Now().date();
    txtGiorno.SetText(QString::number(oggi.day()));
    txtMese.SetText(QString::number(oggi.month()));
    txtAnno.SetText(QString::number(oggi.year()));
    controlloAttivo_ = true;
    // The assignments above skipped the check, so it runs once here; without it the colours and
    // Conferma would not reflect the date first shown.
    ControlloDataInserita();
}

void Calendario::ControlloDataInserita() {
    // The stages go from coarse to fine, and a failed one skips the rest. 31/2/2012 passes the
    // ranges but is no calendar date; 5/3/2007 already stops at the year, whatever the reference
    // date is.
    bool valida = basic::IsNumeric(txtGiorno.Text()) && basic::IsNumeric(txtMese.Text()) &&
                  basic::IsNumeric(txtAnno.Text());
    int16_t giorno = 0, mese = 0, anno = 0;
    if (valida) {
        giorno = basic::CInt(basic::Val(txtGiorno.Text()));
        mese = basic::CInt(basic::Val(txtMese.Text()));
        anno = basic::CInt(basic::Val(txtAnno.Text()));
        valida = giorno >= 1 && giorno <= 31 && mese >= 1 && mese <= 12 && anno >= 2008;
    }
    // A real calendar date, written as the boxes hold it.
    if (valida)
        valida = soloCifre(txtGiorno.Text()) && soloCifre(txtMese.Text()) && soloCifre(txtAnno.Text()) &&
                 QDate::isValid(anno, mese, giorno);
    if (valida) valida = ControlloDataMinima(giorno, mese, anno);
    ColoroCampiData(valida);
}

// The first part that differs decides, and an equal date passes. With reference 15/6/2010,
// 1/1/2011 passes on the year, 20/5/2010 fails on the month and 15/6/2010 passes on the day.
bool Calendario::ControlloDataMinima(int16_t giorno, int16_t mese, int16_t anno) const {
    const int a = dataRiferimento_.year(), m = dataRiferimento_.month(), g = dataRiferimento_.day();
    if (anno != a) return anno > a;
    if (mese != m) return mese > m;
    return giorno >= g;
}

void Calendario::ColoroCampiData(bool valida) {
    for (forms::TextBox* b : {&txtGiorno, &txtMese, &txtAnno}) b->SetBackColor(valida ? kVerde : kRosso);
    // This is the gate for cmdConferma_Click, which reads the boxes without checking them again.
    cmdConferma.SetEnabled(valida);
}

void Calendario::cmdConferma_Click() {
    const QDate data(basic::CInt(basic::Val(txtAnno.Text())), basic::CInt(basic::Val(txtMese.Text())),
                     basic::CInt(basic::Val(txtGiorno.Text())));
    if (!system::SetSystemDate(data)) {
        // Setting the date needs privileges: say so, and go on with the clock as it is.
        VisualizzoMessaggio(LeggoTestoLingua(kSezioneCalendario, QStringLiteral("ERRORE.0")), 0,
                            LeggoTestoLingua(QLatin1String(kSezioneSegnalazioni), QStringLiteral("TITOLO_1")), 0);
    }
    // Recorded even when the date could not be set, so the caller gets 1 and the start-up
    // continues; only 3 makes it stop.
    tastoPremuto_ = kCalendarioConferma;
    forms::Unload(*this);
}

void Calendario::cmdAnnulla_Click() {
    tastoPremuto_ = kCalendarioAnnulla;
    forms::Unload(*this);
}

int16_t ControlloOrologio(const QDate& riferimento) {
    auto dialogo = std::make_unique<Calendario>();
    // Must come before Load, because Form_Load already compares today's date with the reference.
    dialogo->ImpostoDataRiferimento(riferimento);
    forms::Load(*dialogo);
    dialogo->Show(forms::vbModal);
    // Read while the form still exists; the release below ends its life.
    const int16_t tasto = dialogo->Tasto_Premuto();
    forms::UnloadAndRelease(dialogo);
    return tasto;
}

}  // namespace cadrix
