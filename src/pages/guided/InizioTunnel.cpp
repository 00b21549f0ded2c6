/*
 * Runs the page on which the user picks fuel and ECU software and starts a programming run. The
 * wired handlers keep the choice in the shared SceltaTunnel: picking a fuel names the product file
 * and preselects the standard software, and the software panel can replace that with a listed
 * version. InviaTar_Click then turns the choice into file paths, refuses at the first failed
 * check, merges and checks the files, and queues the opening request. From there the run goes on
 * through replies, and TimeOutInizioTunnel brings the page back when one does not come. The load
 * must have stored the product code before a fuel is picked, since the software lookup uses it as
 * a section name.
 */
#include "pages/guided/InizioTunnel.h"

#include "base/Colori.h"
#include "base/Conversioni.h"
#include "base/File.h"
#include "base/Ini.h"
#include "base/Lingua.h"
#include "base/Stato.h"
#include "calibration/LetturaMemoria.h"
#include "link/Coda.h"
#include "link/Codici.h"
#include "link/ParametriCollegamento.h"
#include "link/Principale.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "livedata/Stato.h"
#include "pages/comune/Pagina.h"
#include "pages/guided/Registrazione.h"
#include "pages/guided/Stato.h"
#include "pages/guided/tasti/TastiGuidati.h"
#include "platform/forms/Keys.h"
#include "platform/forms/MDIForm.h"
#include "platform/forms/MenuKeyFace.h"
#include "platform/system/Paths.h"
#include "pages/programming/FileProgrammazione.h"
#include "pages/programming/GestoriDownload.h"
#include "pages/programming/Interrogazione.h"
#include "pages/programming/SRecord.h"
#include "pages/programming/Stato.h"
#include "replies/Passi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace cadrix {

namespace {

const QString kSezioneInizio = QString::fromLatin1(kFinestraInizioTunnel);

QString testoInizio(const QString& chiave) { return LeggoTestoLingua(kSezioneInizio, chiave); }
QString tastoInizio(const char* chiave) { return LeggoTestoLingua(QLatin1String(kSezioneTasti), QLatin1String(chiave)); }

QString suDiscoInizio(const QString& percorso) {
    QString p = percorso;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return system::ResolvePath(p);
}

// A blank path counts as 0 bytes, so a run without a second file can still add both sizes
// together.
qint64 dimensioneInizio(const QString& percorso) {
    return percorso.trimmed().isEmpty() ? 0 : QFileInfo(suDiscoInizio(percorso)).size();
}

// "STANDARD" or "VERSIONE_" and a number: the folder of a start calibration.
bool chiaveInizioValida(const QString& chiave) {
    if (chiave == QLatin1String("STANDARD")) return true;
    // Skips the nine characters of "VERSIONE_". The number must also print back as it was written:
    // "VERSIONE_12" passes, while "VERSIONE_012" fails because 012 reads as 12 and prints as "12".
    // The key becomes a folder name, so one version has one spelling.
    const QString n = chiave.mid(9);
    bool numero = false;
    return chiave.startsWith(QLatin1String("VERSIONE_")) && n.toInt(&numero) > 0 && numero &&
           n == QString::number(n.toInt());
}

// ".XYZ": the calibration-file kind as a file name's end.
bool estensioneInizioValida(const QString& e) {
    // Exactly a dot and three characters. The limit of 127 is needed because isLetterOrNumber also
    // accepts accented and non-Latin letters. With no separator or second dot possible, the
    // extension cannot change the folder of the path it ends.
    if (e.size() != 4 || e[0] != QLatin1Char('.')) return false;
    for (int i = 1; i < 4; ++i)
        if (!e[i].isLetterOrNumber() || e[i].unicode() > 127) return false;
    return true;
}

}  // namespace

bool CodiceProdottoValido(const QString& codice) {
    // Dots, slashes and spaces are refused along with the rest, so a code that passes stays a
    // single folder name when PercorsoTaratura puts it in a path.
    if (codice.isEmpty() || codice.size() > 8) return false;
    for (QChar c : codice) {
        const char16_t u = c.unicode();
        const bool ascii = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
        if (!ascii && u != '-' && u != '_') return false;
    }
    return true;
}

QString CodiceProdottoTunnel() {
    const QString& h = IdentificazioneCentralina.CodiceHardware;
    // Characters 2 to 7 must all be 0xFF; the first one is not looked at. The size test guarantees
    // that the six characters exist before they are compared.
    if (h.size() >= 7 && h.mid(1, 6) == QString(6, QChar(0xFF))) return QStringLiteral("DH393002");
    return h.left(8).trimmed();
}

InizioTunnel* PaginaInizioTunnel() { return forms::FindLoadedForm<InizioTunnel>(QString::fromLatin1(kFinestraInizioTunnel)); }

// Builds the controls with fixed texts and sizes and wires the handlers. Form_Load later replaces
// most captions with those of the current language, and Form_Resize sets the positions that depend
// on the window.
InizioTunnel::InizioTunnel() : Form(QString::fromLatin1(kFinestraInizioTunnel), forms::FormKind::MdiChild) {
    PreparoPagina(*this);
    SetCaption(QStringLiteral("SESSIONE DIAGNOSTICA - PROGRAMMAZIONE PERSONALIZZATA"));
    Move(0, 0, 12000, 10110);
    SfondoFinestre.SetStretch(true);

    BoxTipo.SetCaption(QStringLiteral("TIPO IMPIANTO"));
    BoxTipo.Move(0, 600, 6000, 1300);
    GPLMetano[0].SetCaption(QStringLiteral("GPL"));
    GPLMetano[1].SetCaption(QStringLiteral("METANO"));
    for (int16_t i = 0; i < 2; ++i) {
        GPLMetano[i].Move(600 + 2600 * i, 500, 2200, 400);
        // Neither fuel is offered yet: FineCaricamento enables and shows those of the ECU family
        // once the identification is known.
        MostroAttivo(GPLMetano[i], false);
    }
    for (int16_t i = 0; i < 3; ++i) {
        for (forms::Label* l : {&Versione[i], &VersioneS[i]}) {
            l->SetUseMnemonic(false);
            l->SetBackStyle(0);
            l->Move(0, 0, i == 0 ? 1100 : 700, 330);
        }
    }
    Avanzate.SetCaption(QStringLiteral("&ALTRO"));
    Avanzate.Move(0, 0, 1500, 420);

    BoxSW.SetCaption(QStringLiteral("SOFTWARE"));
    BoxSW.Move(0, 0, 6000, 4200);
    MostroAttivo(BoxSW, false);
    TipoSW[0].SetCaption(QStringLiteral("Standard"));
    TipoSW[1].SetCaption(QStringLiteral("Particolare"));
    for (int16_t i = 0; i < 2; ++i) TipoSW[i].Move(600 + 2600 * i, 400, 2200, 400);
    ListaSW.Move(600, 900, 4800, 1500);
    MostroAttivo(ListaSW, false);
    ListaLab.SetVisible(false);
    for (int16_t i = 0; i < 3; ++i) VersioneS[i].SetTop(2500);
    Segnalazione2.Move(300, 2950, 5400, 500);
    Segnalazione2.SetAlignment(2);
    Segnalazione2.SetWordWrap(true);
    Segnalazione2.SetUseMnemonic(false);
    TastoOK.SetCaption(QStringLiteral("&OK"));
    TastoOK.Move(2250, 3550, 1500, 420);

    InviaTar.SetCaption(QStringLiteral("&INVIA"));
    InviaTar.SetToolTipText(QStringLiteral("PgUp"));
    EsciTar.SetCaption(QStringLiteral("&ESCI"));
    EsciTar.SetToolTipText(QStringLiteral("ESC"));
    for (forms::CommandButton* b : {&InviaTar, &EsciTar}) b->Move(0, 0, 1500, 450);
    BarraLettura.SetVisible(false);
    for (forms::Label* l : {&Segnalazione, &Segnalazione1}) {
        l->SetAlignment(2);
        l->SetWordWrap(true);
        l->SetBackStyle(0);
        l->SetUseMnemonic(false);
        l->SetHeight(600);
    }

    // A click counts only when the button is enabled and selected. Code can therefore change a
    // value silently by disabling the button first, as GPLMetano_Click does with TipoSW[0]. The
    // captured references stay valid because the controls are members of this page.
    GPLMetano.Wire([this](forms::OptionButton& o, int16_t i) {
        o.Click = [this, &o, i] {
            if (o.Enabled() && o.Value()) GPLMetano_Click(i);
        };
    });
    TipoSW.Wire([this](forms::OptionButton& o, int16_t i) {
        o.Click = [this, &o, i] {
            if (o.Enabled() && o.Value()) TipoSW_Click(i);
        };
    });
    // The same guard lets TipoSW_Click clear the selected row without ListaSW_Click running.
    ListaSW.Click = [this] {
        if (ListaSW.Enabled()) ListaSW_Click();
    };
    Avanzate.Click = [this] { Avanzate_Click(); };
    TastoOK.Click = [this] { TastoOK_Click(); };
    InviaTar.Click = [this] { InviaTar_Click(); };
    EsciTar.Click = [this] { EsciTar_Click(); };
    // Polls until the identification arrives. The timer is stopped before FineCaricamento is
    // called, so the rest of the load is not repeated at the next tick.
    AttesaIdentificazione.OnTimer = [this] {
        if (!IdentificazioneRicevuta) return;
        AttesaIdentificazione.SetEnabled(false);
        FineCaricamento();
    };

    Load = [this] { Form_Load(); };
    Resize = [this] { Form_Resize(); };
    KeyDown = [this](int16_t& k, int16_t s) { Form_KeyDown(k, s); };
    // Closing from the window's control menu is cancelled, which leaves EsciTar_Click, with its
    // confirmation and its reset of the session state, as the way out for the user.
    QueryUnload = [this](int16_t& annulla, int16_t modo) {
        if (modo == forms::vbFormControlMenu) annulla = -1;
    };
}

InizioTunnel::~InizioTunnel() = default;

QString InizioTunnel::titolo() const { return testoInizio(QStringLiteral("CAPTION")); }

// ---- Load and layout ------------------------------------------------------------

void InizioTunnel::Form_Load() {
    // Colours.
    SetBackColor(ColoreSfondo);
    for (forms::Frame* f : {&BoxTipo, &BoxSW}) {
        f->SetBackColor(ColoreSfondo);
        f->SetForeColor(kNero);
    }
    for (forms::OptionButton* o : {&GPLMetano[0], &GPLMetano[1], &TipoSW[0], &TipoSW[1]}) {
        o->SetBackColor(ColoreSfondo);
        o->SetForeColor(kBluScuro);
    }
    for (forms::Label* l : {&Segnalazione, &Segnalazione1, &Segnalazione2}) l->SetForeColor(kNero);

    // The page entered, the choice afresh, the texts.
    NumeroPassiGuidati = 6;
    EntroPaginaGuidata(*this, IdPagina::InizioTunnel, kSezioneInizio, true);
    // Drops the software, version key and product file of an earlier visit. It has to come before
    // the product code is stored below.
    SceltaTunnel = {};
    DirezioneGuidata = false;
    BoxTipo.SetCaption(testoInizio(QStringLiteral("BOXTIPO.CAPTION")));
    BoxSW.SetCaption(testoInizio(QStringLiteral("BOXSW.CAPTION")));
    for (int16_t i = 0; i < 2; ++i) {
        GPLMetano[i].SetCaption(testoInizio(QStringLiteral("GPLMETANO.%1").arg(i)));
        TipoSW[i].SetCaption(testoInizio(QStringLiteral("TIPOSW.%1").arg(i)));
    }
    Avanzate.SetCaption(tastoInizio("AVANZATE"));
    TastoOK.SetCaption(tastoInizio("OK"));
    InviaTar.SetCaption(tastoInizio("INVIA"));
    EsciTar.SetCaption(tastoInizio("ESCI"));
    PosizionePasso = PassoGuidato;

    // The product code names a section and a folder: an unusable one names none.
    const QString prodotto = CodiceProdottoTunnel();
    // With an empty code ElencoSW lists nothing, TipoSW_Click finds no standard software and
    // InviaTar_Click refuses the run.
    SceltaTunnel.CodiceProdottoCentralina = CodiceProdottoValido(prodotto) ? prodotto : QString();

    // Keep-alive only.
    ImpostoInterrogazione(RichiestaStatoCentralina(), ParametriCollegamento.Distanza_TP,
                          ParametriCollegamento.Tempo_TP);
    FermoSequenze();
    TabellaValoriCanali[0].StatoCentralina[0] = 0;

    // No wait here: the rest of the load follows the identification.
    if (IdentificazioneRicevuta)
        FineCaricamento();
    else
        AttesaIdentificazione.SetEnabled(true);
}

// Called directly by Form_Load or later by the timer. It reads FamigliaCentralina, so it must wait
// for the identification. A family in neither list gets no fuel here; Form_KeyDown can still add
// one.
void InizioTunnel::FineCaricamento() {
    // The fuels the family offers.
    const QString& f = FamigliaCentralina;
    auto famiglia = [&f](std::initializer_list<const char*> l) {
        for (const char* n : l)
            if (f == QLatin1String(n)) return true;
        return false;
    };
    // Both fuels are offered and neither is preselected, so the software stays empty until the
    // user picks one.
    if (FlagEdizione.EdizioneNRK || famiglia({"S&R", "VLS", "VLA", "VLN", "Q31MY10", "VLX"})) {
        for (int16_t i = 0; i < 2; ++i) {
            GPLMetano[i].SetEnabled(true);
            GPLMetano[i].SetVisible(true);
        }
    } else if (famiglia({"Q31MY07", "BRX"})) {
        // These families get GPL alone, already chosen. The value is set before the button is
        // enabled, so the wired handler ignores it and GPLMetano_Click runs once, from the
        // explicit call.
        GPLMetano[0].SetLeft(TipoSW[0].Left());
        GPLMetano[1].SetLeft(TipoSW[1].Left());
        GPLMetano[0].SetVisible(true);
        GPLMetano[0].SetValue(true);
        GPLMetano[0].SetEnabled(true);
        GPLMetano_Click(0);
    }
    // The first hint.
    Segnalazione.SetCaption(testoInizio(QStringLiteral("SEGNALAZIONE.0")));
}

void InizioTunnel::Form_Resize() {
    if (!StendoSfondoSeAperta(*this, SfondoFinestre)) return;
    const int32_t w = ScaleWidth(), h = ScaleHeight();
    BoxTipo.SetLeft((w - BoxTipo.Width()) / 2);
    // The row just under the fuel box. With the constructor's sizes: 600 + 1300 + 330 = 2230 for
    // the version labels, and 2230 + 330 + 60 = 2620 for the button below them.
    const int32_t sottoTipo = BoxTipo.Top() + BoxTipo.Height() + Versione[0].Height();
    for (int16_t i = 0; i < 3; ++i) Versione[i].SetTop(sottoTipo);
    Avanzate.Move(BoxTipo.Left() + (BoxTipo.Width() - Avanzate.Width()) / 2, sottoTipo + Versione[0].Height() + 60);
    BoxSW.Move(BoxTipo.Left(), BoxTipo.Top() + 50);
    const int32_t bh = EsciTar.Height();
    // The lower part is laid out from the bottom up, each control using the Top of the one placed
    // before it, so the order of these moves matters. A 450-high button starts 540 above the
    // bottom edge, which leaves 90 free below it.
    EsciTar.Move((w - EsciTar.Width()) / 2, int32_t(h - 1.2 * bh));
    MostroAttivo(EsciTar, true);
    InviaTar.Move(EsciTar.Left() + int32_t(1.2 * EsciTar.Width()), EsciTar.Top());
    InviaTar.SetVisible(true);
    BarraLettura.SetHeight(495);
    BarraLettura.Move(w / 4, int32_t(EsciTar.Top() - 1.1 * 495), w / 2);
    Segnalazione.Move(100, BarraLettura.Top() - 200 - Segnalazione.Height(), w - 200);
    Segnalazione1.Move(100, Segnalazione.Top() - 200 - Segnalazione1.Height(), w - 200);
}

void InizioTunnel::Form_KeyDown(int16_t& k, int16_t maiuscole) {
    // F4 with Alt alone or Shift alone; the two together do not match. The key is zeroed through
    // the reference so that it is not handled again as an ordinary F4.
    if (k == forms::vbKeyF1 + 3 && (maiuscole == forms::vbAltMask || maiuscole == forms::vbShiftMask)) {
        // One more fuel than the family rule offers, at each press.
        k = 0;
        // Takes the first fuel still disabled and stops. With GPL already offered, one press adds
        // METANO and further presses change nothing.
        for (int16_t i = 0; i < 2; ++i) {
            if (GPLMetano[i].Enabled()) continue;
            GPLMetano[i].SetEnabled(true);
            GPLMetano[i].SetVisible(true);
            return;
        }
        return;
    }
    if (maiuscole != 0) return;
    // PgUp is tried only when the ESC test returns false, so one key press cannot trigger both
    // buttons.
    PremoTasto(k, forms::vbKeyEscape, EsciTar, [this] { EsciTar_Click(); }) ||
        PremoTasto(k, forms::vbKeyPageUp, InviaTar, [this] { InviaTar_Click(); });
}

// ---- Fuel and software ---------------------------------------------------------

void InizioTunnel::GPLMetano_Click(int16_t) {
    Principale().Finestra.SetCaption(RisultatoServizio(Servizi().SostituiscoSegnapostiPasso, titolo(), titolo()));
    // Until a fuel is picked this name is empty, and both ElencoSW and TipoSW_Click then find no
    // software. The two fuels share the same product file; the fuel itself matters later, in
    // PercorsoTaratura.
    SceltaTunnel.FileProdotti = NomeIniProdotti;
    ElencoSW(SceltaTunnel.CodiceProdottoCentralina);
    forms::OptionButton& standard = TipoSW[0];
    const bool e = standard.Enabled();
    // Selects "Standard" with the button disabled, so its handler stays quiet, then restores the
    // former state. TipoSW_Click(0) is called explicitly below, which also covers the case where
    // the button was already selected.
    standard.SetEnabled(false);
    standard.SetValue(true);
    standard.SetEnabled(e);
    TipoSW_Click(0);
}

// Fills ListaSW and ListaLab in step, one row in each per accepted version. Both are emptied
// first, so without a product or a file they stay empty.
void InizioTunnel::ElencoSW(const QString& prodotto) {
    ListaSW.Clear();
    ListaLab.Clear();
    if (prodotto.isEmpty() || SceltaTunnel.FileProdotti.isEmpty()) return;
    const QString ini = PercorsoProgramma(SceltaTunnel.FileProdotti);
    for (int n = 1;; ++n) {
        const QString chiave = QStringLiteral("VERSIONE_%1").arg(n);
        const QString v = LeggoIni(ini, prodotto, chiave, QString()).trimmed();
        // The numbering must have no gaps: with VERSIONE_1, VERSIONE_2 and VERSIONE_4 in the
        // section, the fourth is never reached. A refused name, by contrast, is skipped and the
        // search goes on.
        if (v.isEmpty()) break;
        // A name that would leave the SOFTWARE folder is not offered.
        if (!NomeSoftwareValido(v)) continue;
        ListaSW.AddItem(v);
        // The row number cannot stand in for the key: if VERSIONE_2 is refused, row 1 holds
        // VERSIONE_3. ListaSW_Click reads the key back from here.
        ListaLab.AddItem(chiave);
    }
}

// Splits the identification into 5, 3 and 3 characters, shown both on the page and in the software
// panel: "ABCDEFGHIJK" gives "ABCDE ", "FGH " and "IJK". An empty one clears all six labels.
void InizioTunnel::MostroIdentificazione(const QString& id) {
    const QString parti[] = {id.isEmpty() ? QString() : id.mid(0, 5) + QLatin1Char(' '),
                             id.isEmpty() ? QString() : id.mid(5, 3) + QLatin1Char(' '), id.mid(8, 3)};
    for (int16_t i = 0; i < 3; ++i) {
        Versione[i].SetCaption(parti[i]);
        VersioneS[i].SetCaption(parti[i]);
    }
    Versione[0].SetLeft(BoxTipo.Left());
    VersioneS[0].SetLeft(TipoSW[0].Left());
    // Each label starts where the previous one ends, so the captions must already be set and the
    // loop must run from left to right.
    for (int16_t i = 1; i < 3; ++i) {
        Versione[i].SetLeft(Versione[i - 1].Left() + Versione[i - 1].Width());
        VersioneS[i].SetLeft(VersioneS[i - 1].Left() + VersioneS[i - 1].Width());
    }
}

// Forgets the chosen software first, whichever way the choice goes. "Standard" then looks its file
// up at once, while "Particolare" leaves software and key empty until ListaSW_Click accepts a row.
void InizioTunnel::TipoSW_Click(int16_t i) {
    StatoInizioTunnel& s = SceltaTunnel;
    s.SoftwareScelto.clear();
    Segnalazione2.SetCaption(QString());
    if (i == 1) {
        s.ChiaveVersione.clear();
        // Disabled around the change so that clearing the selection is not taken for a user's
        // click.
        ListaSW.SetEnabled(false);
        ListaSW.SetListIndex(-1);
        ListaSW.SetEnabled(true);
        ListaSW.SetVisible(true);
        MostroIdentificazione(QString());
        return;
    }
    const QString standard = s.CodiceProdottoCentralina.isEmpty() || s.FileProdotti.isEmpty()
                                 ? QString()
                                 : LeggoIni(PercorsoProgramma(s.FileProdotti), s.CodiceProdottoCentralina,
                                            QStringLiteral("STANDARD"), QString()).trimmed();
    // A missing or unacceptable name leaves the software empty although the key below still
    // becomes "STANDARD". InviaTar_Click tests the software name, so it refuses that choice.
    s.SoftwareScelto = NomeSoftwareValido(standard) ? standard : QString();
    s.ChiaveVersione = QStringLiteral("STANDARD");
    MostroAttivo(ListaSW, false);
    MostroIdentificazione(s.SoftwareScelto.isEmpty() ? QString()
                                                     : LeggoIdentificazioneFileHex(PercorsoSoftware(s.SoftwareScelto)));
}

void InizioTunnel::ListaSW_Click() {
    const int32_t r = ListaSW.ListIndex();
    if (r < 0) return;
    StatoInizioTunnel& s = SceltaTunnel;
    const QString nome = ListaSW.List(r).trimmed();
    const QString id = LeggoIdentificazioneFileHex(PercorsoSoftware(nome));
    MostroIdentificazione(id);
    // A file whose identification cannot be read is not accepted: software and key are cleared
    // together, so the earlier choice cannot be sent while another row is selected.
    if (id.isEmpty()) {
        s.SoftwareScelto.clear();
        s.ChiaveVersione.clear();
        return;
    }
    s.SoftwareScelto = nome;
    s.ChiaveVersione = ListaLab.List(r);
}

// The software panel lies over the fuel box, so the fuel, INVIA and this button are disabled until
// TastoOK_Click closes it and enables them again.
void InizioTunnel::Avanzate_Click() {
    BoxSW.SetEnabled(true);
    BoxSW.SetVisible(true);
    BoxTipo.SetEnabled(false);
    InviaTar.SetEnabled(false);
    Avanzate.SetEnabled(false);
}

void InizioTunnel::TastoOK_Click() {
    Segnalazione2.SetCaption(QString());
    // "Particolare" needs a selected row. Without one the panel stays open with the hint, and the
    // page behind it stays disabled.
    if (TipoSW[1].Value() && ListaSW.ListIndex() < 0) {
        Segnalazione2.SetCaption(testoInizio(QStringLiteral("SEGNALAZIONE.13")));
        return;
    }
    BoxSW.SetEnabled(false);
    BoxSW.SetVisible(false);
    BoxTipo.SetEnabled(true);
    InviaTar.SetEnabled(true);
    Avanzate.SetEnabled(true);
}

// ---- Sending ----------------------------------------------------------------------

QString InizioTunnel::PercorsoTaratura() const {
    const StatoInizioTunnel& s = SceltaTunnel;
    // The parts taken from the ECU, the INI choice and the file kind are checked before they are
    // joined. METANO with DH393002 and VERSIONE_2 gives START_MAPS/CNG/DH393002/VERSIONE_2/START
    // plus the extension.
    if (!CodiceProdottoValido(s.CodiceProdottoCentralina) || !chiaveInizioValida(s.ChiaveVersione) ||
        !estensioneInizioValida(EstensioneFileMappa))
        return {};
    const QString radice = CartellaApplicazione + QStringLiteral("/START_MAPS");
    const QString percorso = radice + QLatin1Char('/') + (GPLMetano[1].Value() ? "CNG" : "LPG") + QLatin1Char('/') +
                             s.CodiceProdottoCentralina + QLatin1Char('/') + s.ChiaveVersione +
                             QStringLiteral("/START") + EstensioneFileMappa;
    // Links included, the file must lie inside START_MAPS.
    const QString dentro = QFileInfo(suDiscoInizio(radice)).canonicalFilePath();
    const QString file = QFileInfo(suDiscoInizio(percorso)).canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist, so a missing calibration also
    // ends here. The added slash keeps a sibling such as START_MAPS2 from passing as START_MAPS.
    if (dentro.isEmpty() || file.isEmpty() || !file.startsWith(dentro + QLatin1Char('/'))) return {};
    return percorso;
}

// Besides showing the text, clears both file names and the forward direction, so a refused attempt
// leaves nothing ready to be programmed.
void InizioTunnel::rifiuto(const QString& t) {
    Segnalazione1.SetCaption(t);
    FileDaProgrammare.clear();
    SecondoFileDaProgrammare.clear();
    DirezioneGuidata = false;
}

bool InizioTunnel::controlloRighe(const QString& file, bool hex, bool inviato, bool unito) {
    // The start calibration in its own window; the merged file in the run's whole range.
    const AreaProgrammazione area = unito ? AreaProgrammazione{kInizioAreaProgrammazione, IndirizzoFineProgrammazione, false}
                                          : kAreaTaratura;
    // For the merged file the range ends at IndirizzoFineProgrammazione, so the caller must set
    // that value before asking for this check.
    const EsitoControlloFile e = hex ? ControlloFileHex(file) : ControlloFileSRecord(file, inviato, area);
    if (e.Valido()) return true;
    const QString nome = unito ? QFileInfo(suDiscoInizio(file)).fileName()
                               : QDir(suDiscoInizio(CartellaApplicazione)).relativeFilePath(suDiscoInizio(file));
    // Three outcomes: an empty file, a failure with no line to point at (Riga is 0), and a bad
    // line given by file name and number.
    if (e.Risultato == EsitoControlloFile::Esito::Vuoto)
        rifiuto(TestoSegnalazione("SEGNALAZIONE_20") + QLatin1Char(' ') + nome);
    else if (e.Riga == 0)
        rifiuto(TestoSegnalazione("SEGNALAZIONE_18") + QLatin1Char(' ') + nome);
    else
        rifiuto(TestoSegnalazione("SEGNALAZIONE_18") + QLatin1Char(' ') +
                testoInizio(QStringLiteral("RIGAERRATA")).arg(nome).arg(e.Riga));
    return false;
}

void InizioTunnel::InviaTar_Click() {
    // Nothing while a run's request is still awaited (a lost seed goes on after the new link).
    if (!CollegamentoAttivo || !Enabled() || CodiceAtteso != codice::Nessuno ||
        IdentificazioneCentralina.CodiceSoftware.trimmed().isEmpty())
        return;
    // The files to program afresh.
    FileDaProgrammare.clear();
    SecondoFileDaProgrammare.clear();
    DirezioneGuidata = true;
    Segnalazione1.SetCaption(QString());
    const StatoInizioTunnel& s = SceltaTunnel;
    // Each file is read once for the checks and the merge.
    const LettureUniche unaLettura;

    // The checks, in order.
    if (!GPLMetano[0].Value() && !GPLMetano[1].Value()) return rifiuto(testoInizio(QStringLiteral("SEGNALAZIONE.8")));
    // Characters 8 to 11 of the ECU's software code must convert to a number that is not negative.
    if (ConvertoTestoInNumero(IdentificazioneCentralina.CodiceSoftware.mid(7, 4)) < 0)
        return rifiuto(testoInizio(QStringLiteral("SEGNALAZIONE.11")));
    const QString nomeSoftware = s.SoftwareScelto.trimmed();
    if (nomeSoftware.isEmpty() || !NomeSoftwareValido(nomeSoftware) || !CodiceProdottoValido(s.CodiceProdottoCentralina))
        return rifiuto(testoInizio(QStringLiteral("SEGNALAZIONE.2")));
    const QString taratura = PercorsoTaratura();
    if (taratura.isEmpty() || !VerificoEsistenzaFile(taratura)) return rifiuto(testoInizio(QStringLiteral("SEGNALAZIONE.1")));
    const QString inizio = LeggoInizioTaraturaS19(taratura);
    // Needs exactly eight characters whose last four are not "0000": "12340001" goes on,
    // "12340000" is refused.
    if (inizio.size() != 8 || inizio.mid(4, 4) == QLatin1String("0000"))
        return rifiuto(testoInizio(QStringLiteral("SEGNALAZIONE.12")));
    const QString software = PercorsoSoftware(nomeSoftware);
    const QString identificazione = LeggoIdentificazioneFileHex(software);
    // The software name inside the calibration must agree with the identification of the chosen
    // software, so a calibration made for another software is stopped before the merge.
    if (!ConfrontoVersioniSoftware(LeggoNomeSoftwareS19(taratura), identificazione))
        return rifiuto(TestoSegnalazione("SEGNALAZIONE_58", true).toUpper());
    if (!VerificoEsistenzaFile(software)) return rifiuto(testoInizio(QStringLiteral("SEGNALAZIONE.2")));
    if (ControlloCompatibilitaTaratura(identificazione, s.CodiceProdottoCentralina).isEmpty())
        return rifiuto(TestoSegnalazione("SEGNALAZIONE_53"));

    // The software goes too unless the ECU already runs it.
    const bool conSoftware = IdentificazioneCentralina.CodiceCalibrazione.trimmed().toUpper() !=
                             identificazione.trimmed().toUpper();
    // When the identifications match, ignoring case and outer blanks, this name stays empty from
    // the clearing above. The merge then gets no software, and the range set below ends with the
    // calibration area.
    if (conSoftware) SecondoFileDaProgrammare = software;
    SoftwareInProgrammazione = conSoftware;
    IndirizzoInizioProgrammazione = kInizioAreaProgrammazione;
    IndirizzoFineProgrammazione = conSoftware ? kFineAreaSoftware : kFineAreaTaratura;

    // Nothing unchecked is sent: each input, then the merged file as it goes out.
    if (!controlloRighe(taratura, false, false, false)) return;
    // controlloRighe has already shown the reason and cleared the run through rifiuto, so a plain
    // return is enough.
    if (conSoftware && !controlloRighe(software, true, false, false)) return;

    // The merge.
    const QString unito = PercorsoSoftware(QLatin1String(kFileProgrammazioneUnito));
    // The page is disabled during the merge, and the Enabled() test at the top turns away a second
    // start meanwhile. It is enabled again before the result is examined, so a failed merge leaves
    // it usable.
    SetEnabled(false);
    const bool fatto = CreoFileProgrammazione(taratura, SecondoFileDaProgrammare, unito, identificazione, false,
                                              QString(), AreaFileUnito(SecondoFileDaProgrammare, false));
    SetEnabled(true);
    if (!fatto) return rifiuto(testoInizio(QStringLiteral("SEGNALAZIONE.9")));
    if (!controlloRighe(unito, false, true, true)) return;
    FileDaProgrammare = unito;

    // The progress afresh, the old images gone, the bytes to send.
    BarraLettura.SetMin(0);
    BarraLettura.SetMax(100);
    // The saved images describe the ECU before programming. They are removed, and ImmagineLetta is
    // reset, so that they are not taken for the new contents.
    for (const char* nome : {"CDXMAPPA.TMP", "CDXDIAGNOSI.TMP"}) {
        const QString p = PercorsoProgramma(QLatin1String(nome));
        if (VerificoEsistenzaFile(p)) QFile::remove(suDiscoInizio(p));
    }
    ImmagineLetta = false;
    // The sum counts the software file as well as the merged one: 300000 and 200000 bytes give
    // 500000, and with no software to send the total is 300000.
    TotaleByteProgrammazione = int32_t(dimensioneInizio(FileDaProgrammare) + dimensioneInizio(SecondoFileDaProgrammare));
    ByteInviatiProgrammazione = 0;
    Segnalazione1.SetCaption(QString());
    Segnalazione.SetCaption(TestoSegnalazione("SEGNALAZIONE_82"));
    // Until the run ends or fails, no second run and no leaving mid-way.
    InviaTar.SetEnabled(false);
    EsciTar.SetEnabled(false);
    // The explicit length 3 keeps the final zero byte, at which a plain C string would end. The
    // reply code marks the request as one of this page's, so TimeOutInizioTunnel can recognise its
    // loss.
    AccodoRichiesta(QByteArray("\x3B\xCE\x00", 3), codice::GuidatoComando, 2000, 100);
}

void InizioTunnel::EsciTar_Click() {
    // Nothing is changed before the user confirms. ModoGuidato must be cleared before the closing
    // call below, which receives its value.
    if (!EsciTar.Enabled() || !ConfermoUscitaSessione()) return;
    ModoGuidato = false;
    DirezioneGuidata = false;
    CodiceAtteso = codice::Nessuno;
    ImpostoPuntatore(forms::vbDefault);
    Servizio(Servizi().ChiudoPaginaDi, Name(), ModoGuidato);
}

// The file names are left as they are; InviaTar_Click clears them itself at the next start.
void InizioTunnel::Ripristino(bool invia) {
    SetEnabled(true);
    EsciTar.SetEnabled(true);
    if (invia) InviaTar.SetEnabled(true);
    DirezioneGuidata = false;
}

void MostroInizioTunnel() {
    AproPagina<InizioTunnel>(Apertura::Intera);
}

// Handles a lost reply according to the awaited code, and ignores codes outside the guided range
// once the active window is enabled again. The shared write sequence is reset even when the page
// is closed; the controls are touched only after p has been checked.
void TimeOutInizioTunnel(ContestoTimeOut&) {
    AbilitoFinestraAttiva(true);
    InizioTunnel* p = PaginaInizioTunnel();
    const int16_t c = CodiceAtteso;
    if (c < codice::GuidatoPrimo || c > codice::GuidatoUltimo) return;
    // Uses p without a test, so it may be called only after the null checks below.
    auto barra = [p] {
        p->BarraLettura.SetValue(0);
        p->BarraLettura.SetEnabled(false);
        p->BarraLettura.SetVisible(false);
    };
    if (c == codice::GuidatoLettura) {
        // A lost read keeps DirezioneGuidata and does not go through Ripristino: ESCI comes back
        // but INVIA is not enabled again.
        SequenzaScrittura.Indice = -1;
        SequenzaScrittura.Codici[0] = -1;
        if (!p) return;
        p->Segnalazione1.SetCaption(QString());
        p->Segnalazione.SetCaption(QString());
        barra();
        // The read still follows the new link, and the installation page is still entered forward.
        p->SetEnabled(true);
        p->EsciTar.SetEnabled(true);
        return;
    }
    ChiudoFileProgrammazione();
    SequenzaScrittura.Indice = -1;
    // A lost access request keeps its list of codes so that the sequence can resume; for the other
    // codes handled here the first entry is set to -1, which empties the list.
    if (c != codice::GuidatoAccesso) SequenzaScrittura.Codici[0] = -1;
    if (!p) return;
    // The programming is done when the read after it fails: the text names the read's block and cause.
    p->Segnalazione.SetCaption(c == codice::LetturaMemoriaGuidata ? TestoLetturaInterrotta()
                                                                   : testoInizio(QStringLiteral("SEGNALAZIONE.5")));
    p->Segnalazione1.SetCaption(QString());
    barra();
    p->Ripristino(true);
}

}  // namespace cadrix
