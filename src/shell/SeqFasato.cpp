/*
 * Builds the main menu form, lays it out and keeps its single instance. The constructor draws the
 * hidden key templates, copies their pictures to the visible keys and ties mouse, keyboard and
 * timer events to free functions such as ScelgoFunzione and EvidenzioFunzione. Loading sets the
 * start state and the version text. A resize only starts the Ridimensiono timer, whose tick runs
 * RidisegnoMenu to place everything. The functions at the end create, show, enable and unload the
 * instance, which the rest of the program reaches through MenuPrincipale. PosizioneMenu and
 * ColoreSfondo are shared state and must be set before the menu is built or laid out.
 */
#include "shell/SeqFasato.h"

#include "base/Disegni.h"
#include "base/Lingua.h"
#include "base/Stato.h"
#include "link/Coda.h"
#include "link/ParametriCollegamento.h"
#include "link/Stato.h"
#include "pages/comune/Pagina.h"
#include "platform/basic/Basic.h"
#include "platform/forms/KeptForm.h"
#include "platform/forms/MenuKeyFace.h"
#include "platform/system/VersionInfo.h"
#include "shell/AbilitazioneMenu.h"
#include "shell/Finestre.h"
#include "shell/GestioneTasti.h"
#include "shell/Immagini.h"
#include "shell/MDISeqF.h"
#include "shell/Pagine.h"
#include "shell/PannelloServizio.h"
#include "shell/Registrazione.h"
#include "shell/SceltaOpzioni.h"
#include "shell/Stato.h"
#include "shell/TastiMenu.h"

#include <QColor>
#include <memory>

namespace cadrix {

namespace {

// Design sizes, in twips.
constexpr int32_t kAltezzaFunzione = 600;
constexpr int32_t kAltezzaOpzione = 450;
constexpr int32_t kAltezzaUscita = 540;
constexpr int32_t kLatoSpunto = 480;
constexpr int32_t kLatoLogo = 4800;

// Gives the one holder of the menu instance. It can be empty, or hold a form that is no longer
// loaded, so callers test both.
constexpr auto istanza = forms::KeptForm<SeqFasato>;

// Key faces for the edition: light keys with dark captions in the RVK
// edition, else a deep shade of the window colour under white captions.
forms::KeyFaceStyle stileFacce(bool grande) {
    forms::KeyFaceStyle s;
    s.Large = grande;
    if (FlagEdizione.EdizioneRVK) {
        s.Face = forms::RGB(236, 238, 244);
        s.Border = forms::RGB(110, 116, 130);
        s.Glow = forms::RGB(70, 130, 255);
        return s;
    }
    QColor base = forms::ToQColor(ColoreSfondo).toHsv();
    // Qt gives hue -1 for a grey without colour; 205, a blue, stands in for it so that the keys
    // still get a tint.
    const int h = base.hsvHue() < 0 ? 205 : base.hsvHue();
    // Only the hue follows the window colour. Saturation is raised to at least 150 and the
    // brightness is fixed at 120 or 135, so white captions stay readable on a pale window: a
    // saturation of 40 becomes 150, one of 200 stays.
    const QColor face = QColor::fromHsv(h, std::max(150, base.hsvSaturation()), grande ? 120 : 135);
    s.Face = forms::FromQColor(face);
    s.Border = forms::FromQColor(face.darker(170));
    s.Glow = forms::RGB(255, 205, 70);
    return s;
}

// Fills the eight hidden templates, one for each look in each of the two key sizes. Visible keys
// take their picture from these, so a change of style needs to be made only here.
void disegnoModelli(SeqFasato& m) {
    struct Modello {
        forms::Image* immagine;
        forms::KeyLook aspetto;
        bool grande;
    };
    const Modello modelli[] = {
        {&m.TastoMain, forms::KeyLook::Normal, true},
        {&m.TastoMainDown, forms::KeyLook::Pressed, true},
        {&m.TastoMainDisable, forms::KeyLook::Disabled, true},
        {&m.TastoMainSel, forms::KeyLook::Highlighted, true},
        {&m.TastoSecondario, forms::KeyLook::Normal, false},
        {&m.TastoSecondarioDown, forms::KeyLook::Pressed, false},
        {&m.TastoSecondarioDisable, forms::KeyLook::Disabled, false},
        {&m.TastoSecondarioSel, forms::KeyLook::Highlighted, false},
    };
    for (const Modello& x : modelli) {
        // The face is drawn at the key's real height in pixels, for example 600 twips as 40 pixels
        // at 15 twips per pixel. The width of 320 is only nominal, since the picture is stretched
        // to the key.
        const int alto = forms::ToPixels(x.grande ? kAltezzaFunzione : kAltezzaOpzione);
        x.immagine->SetPicture(forms::DrawMenuKeyFace(stileFacce(x.grande), x.aspetto, 320, alto));
        x.immagine->SetStretch(true);
        x.immagine->SetVisible(false);
        forms::SetPointerWithIcon(*x.immagine,
                                  x.aspetto == forms::KeyLook::Highlighted ? forms::vbCustom : forms::vbDefault);
    }
}

}  // namespace

SeqFasato::SeqFasato() : Form(QString::fromLatin1(kFinestraSeqFasato), forms::FormKind::MdiChild) {
    SetBackColor(forms::vbWhite);
    SetBorderStyle(forms::vbBSNone);
    SetControlBox(false);
    SetMoveable(false);
    SetWindowState(forms::vbMaximized);
    SetMousePointer(forms::vbArrow);
    SetKeyPreview(true);

    SfondoFinestre.SetStretch(true);
    // Must come before the loops below, which copy TastoMain.Picture() and
    // TastoSecondario.Picture() into the keys.
    disegnoModelli(*this);

    const bool rvk = FlagEdizione.EdizioneRVK;
    const int32_t testoNormale = rvk ? forms::vbBlack : forms::vbWhite;
    Funzione.Each([this](forms::Image& t, int16_t) {
        t.SetStretch(true);
        t.SetHeight(kAltezzaFunzione);
        t.SetPicture(TastoMain.Picture());
    });
    Opzioni.Each([this](forms::Image& t, int16_t) {
        t.SetStretch(true);
        t.SetHeight(kAltezzaOpzione);
        t.SetPicture(TastoSecondario.Picture());
        t.SetVisible(false);
    });
    // Drawn once and given to each tick mark, rather than drawn again for each option.
    const QPixmap spunta = forms::DrawTickMark(forms::ToPixels(kLatoSpunto), forms::RGB(20, 170, 60));
    Spunto.Each([&spunta](forms::Image& t, int16_t) {
        t.SetStretch(true);
        t.Move(0, 0, kLatoSpunto, kLatoSpunto);
        t.SetPicture(spunta);
        t.SetVisible(false);
    });
    Uscita.SetStretch(true);
    Uscita.SetHeight(kAltezzaUscita);
    Uscita.SetPicture(TastoMain.Picture());
    Logo.SetStretch(true);
    Logo.Move(0, 0, kLatoLogo, kLatoLogo);
    Logo.SetPicture(DisegnoLogo(256));
    Logo.SetVisible(false);
    Logo.SetEnabled(false);

    LabFunzione.Each([testoNormale](forms::MenuKeyLabel& l, int16_t) {
        l.SetAlignment(2);
        l.SetFontBold(true);
        l.SetFontSize(9.75);
        l.SetUseMnemonic(false);
        l.SetHeight(300);
        l.SetForeColor(testoNormale);
    });
    LabOpzioni.Each([testoNormale](forms::MenuKeyLabel& l, int16_t) {
        l.SetAlignment(2);
        l.SetAutoSize(true);
        l.SetFontBold(true);
        l.SetFontSize(8.25);
        l.SetUseMnemonic(false);
        l.SetForeColor(testoNormale);
        l.SetVisible(false);
    });
    LabUscita.SetAlignment(2);
    LabUscita.SetFontBold(true);
    LabUscita.SetHeight(300);
    LabUscita.SetForeColor(testoNormale);
    Versione.SetAlignment(2);
    Versione.SetBackStyle(0);
    Versione.SetFontBold(true);
    Versione.SetUseMnemonic(false);
    Versione.SetWordWrap(true);
    Versione.SetHeight(780);
    fraZLT.SetCaption(QStringLiteral("ZLT"));
    fraZLT.SetFontBold(true);
    fraZLT.Move(0, 0, 3600, 2800);
    fraZLT.SetVisible(false);

    Load = [this] { Form_Load(); };
    Resize = [this] { Form_Resize(); };
    // With key preview on, the form gets the key before the control that has the focus, so the
    // shortcuts work wherever the focus is.
    KeyDown = [](int16_t& codice, int16_t maiuscole) { GestiscoTastiMenu(codice, maiuscole); };
    Ridimensiono.OnTimer = [] { RidisegnoMenu(); };

    // Picture and caption of a key lie on top of each other, so both get the same handlers;
    // otherwise a click on the text would miss the key. The index is captured by value because the
    // handlers outlive this loop.
    Funzione.Wire([](forms::Image& t, int16_t i) {
        t.Click = [i] { ScelgoFunzione(i); };
        t.MouseMove = [i](int16_t, int16_t, float, float) { EvidenzioFunzione(i); };
    });
    LabFunzione.Wire([](forms::MenuKeyLabel& l, int16_t i) {
        l.Click = [i] { ScelgoFunzione(i); };
        l.MouseMove = [i](int16_t, int16_t, float, float) { EvidenzioFunzione(i); };
    });
    // Moving onto an option first clears the function highlight, then lights the option. The
    // handlers below hold a copy of this lambda, as the local one ends with the constructor.
    auto sopraOpzione = [](int16_t i) {
        EvidenzioFunzione(-1);
        EvidenzioOpzione(i);
    };
    Opzioni.Wire([sopraOpzione](forms::Image& t, int16_t i) {
        t.Click = [i] { ScelgoOpzione(i); };
        t.MouseMove = [sopraOpzione, i](int16_t, int16_t, float, float) { sopraOpzione(i); };
    });
    LabOpzioni.Wire([sopraOpzione](forms::MenuKeyLabel& l, int16_t i) {
        l.Click = [i] { ScelgoOpzione(i); };
        l.MouseMove = [sopraOpzione, i](int16_t, int16_t, float, float) { sopraOpzione(i); };
    });
    Uscita.Click = [] { EscoProgramma(); };
    LabUscita.Click = [] { EscoProgramma(); };
    Uscita.MouseMove = [](int16_t, int16_t, float, float) { EvidenzioFunzione(kTastoUscita); };
    LabUscita.MouseDown = [](int16_t, int16_t, float, float) { EvidenzioFunzione(kTastoUscita); };
    Logo.MouseMove = [this](int16_t, int16_t, float, float) { NessunTastoEvidenziato(); };
    // The background receives the pointer once it leaves the keys, which is what clears the last
    // highlight.
    SfondoFinestre.MouseMove = [this](int16_t, int16_t, float, float) { NessunTastoEvidenziato(); };
    Spunto.Wire([this](forms::Image& t, int16_t) {
        t.MouseDown = [this](int16_t, int16_t, float, float) { NessunTastoEvidenziato(); };
    });
    Versione.MouseDown = [this](int16_t, int16_t, float, float) { NessunTastoEvidenziato(); };
    Logo.Click = [this] { Logo_Click(); };
}

// Defined here because the header only declares PannelloServizio, and destroying the unique_ptr
// needs the complete type.
SeqFasato::~SeqFasato() = default;

// Index -1 stands for no key in both calls.
void SeqFasato::NessunTastoEvidenziato() {
    EvidenzioFunzione(-1);
    EvidenzioOpzione(-1);
}

void SeqFasato::Form_Load() {
    // Resizes are ignored until this point, since the flag starts false.
    ridimensionoAttivo_ = true;
    MDISeqF& principale = FormMDISeqF();
    principale.SetCaption(TitoloPrincipale());
    // Only the option is cleared. PosizioneMenu.Funzione keeps its value, so the layout highlights
    // the same function again when the menu returns after a page.
    PosizioneMenu.Opzione = -1;
    PaginaAttiva = IdPagina::Menu;

    const system::VersionInfo& v = system::Version();
    // The program's description in the language of the texts; the version
    // information's own (Italian) when the file has none.
    QString descrizione = LeggoTestoLingua(QString::fromLatin1(kFinestraSeqFasato), QStringLiteral("DESCRIZIONE"));
    if (descrizione.trimmed().isEmpty()) descrizione = v.FileDescription;
    Versione.SetCaption(TestoVersione(LeggoTestoLingua(QString::fromLatin1(kFinestraSeqFasato), QStringLiteral("VERSIONE")),
                                      v.Major, v.Minor, v.Revision, descrizione));

    LeggoParametriCollegamento(ParametriCollegamento, false);

    PossoInviare = true;
    FermoLettura();
    ImpostoTesterPresent();

    principale.Segnalazione.SetCaption(QString());
    principale.SetEnabled(true);

    CaricoPannelloServizio(*this);
}

// Starts the layout timer when the form is maximised, and otherwise maximises it again. The layout
// waits for the timer, so several resizes in quick succession end in one RidisegnoMenu.
void SeqFasato::Form_Resize() {
    if (!ridimensionoAttivo_) return;
    if (WindowState() == forms::vbMaximized) {
        Ridimensiono.SetEnabled(true);
        return;
    }
    // SetWindowState can raise Resize again from inside this call; with the flag off that nested
    // call returns at once.
    ridimensionoAttivo_ = false;
    SetWindowState(forms::vbMaximized);
    ridimensionoAttivo_ = true;
    // Maximising may not raise a resize of its own here (the window already
    // has the area's size): the layout follows as the maximised resize would.
    if (WindowState() == forms::vbMaximized) Ridimensiono.SetEnabled(true);
}

void SeqFasato::Logo_Click() {
    AproFinestra(QStringLiteral("Infor"));
    // Keeps the menu from taking input behind the page. AbilitoMenuPrincipale(true) reverses this
    // and also returns the focus.
    SetEnabled(false);
}

QString TestoVersione(const QString& prefisso, int maggiore, int minore, int revisione,
                      const QString& descrizione) {
    // Pads the minor number to two digits by keeping the last two characters: 8 gives "008" and
    // then "08", 12 gives "0012" and then "12". Values from 100 up lose their leading digits.
    const QString minori = (QStringLiteral("00") + basic::Format(minore, QStringLiteral("#0"))).right(2);
    return prefisso.trimmed() + QLatin1Char(' ') + QString::number(maggiore) + QLatin1Char('.') + minori +
           QLatin1Char('.') + QString::number(revisione) + QLatin1Char(' ') + descrizione.trimmed();
}

void RidisegnoMenu() {
    SeqFasato* menu = MenuPrincipale();
    if (!menu) return;
    // Switched off before anything else, so that the timer fires once for each request, even when
    // the minimised window makes the function return just below.
    menu->Ridimensiono.SetEnabled(false);
    MDISeqF& principale = FormMDISeqF();
    if (principale.WindowState() == forms::vbMinimized) return;

    DisponoSegnalazioni();

    const int32_t larghezza = menu->ScaleWidth();
    StendoSfondoFinestra(*menu, menu->SfondoFinestre);

    // The logo is placed from Uscita.Top(), so the keys need their places first.
    DisegnoFunzioni();

    forms::Image& logo = menu->Logo;
    const double altezzaPrima = logo.Height();
    // Height taken off the middle of the space above the exit key, using the logo height from
    // before this pass. With Uscita.Top() at 9000 and a height of 4800 the top is 4500 - 2400 =
    // 2100. In the ZLT edition it is 4500 - 1371.4, cut to 3128, which leaves more room above for
    // the panel.
    const double quota = FlagEdizione.EdizioneZLT ? altezzaPrima / 3.5 : altezzaPrima / 2;
    logo.SetTop(static_cast<int32_t>(menu->Uscita.Top() / 2 - quota));
    logo.SetWidth(larghezza / 4);
    // A square, except in the Dovrani edition, whose logo is wide and low: a width of 4000 gives a
    // height of 920. The width must already be set here, and for the centring on the next line.
    logo.SetHeight(FlagEdizione.EdizioneDovrani ? static_cast<int32_t>(logo.Width() * 0.23) : logo.Width());
    logo.SetLeft(larghezza / 2 - logo.Width() / 2);

    forms::Frame& pannello = menu->fraZLT;
    pannello.SetEnabled(FlagEdizione.EdizioneZLT);
    pannello.SetVisible(FlagEdizione.EdizioneZLT);
    // The panel's lower edge touches the top of the logo, so this follows the logo's placing: a
    // top of 3128 less the height of 2800 gives 328.
    pannello.SetTop(logo.Top() - pannello.Height());
    pannello.SetLeft(larghezza / 2 - pannello.Width() / 2);
    pannello.SetBackColor(ColoreSfondo);
    ColoroPannelloServizio(*menu);

    // The constructor left the logo hidden and disabled at the corner; it appears only now that it
    // has its place.
    logo.SetEnabled(true);
    logo.SetVisible(true);

    menu->Versione.Move(logo.Left(), logo.Top() + logo.Height(), logo.Width());

    // The function's highlight and its option keys come first, so that the option highlight falls
    // on keys already filled for that function.
    EvidenzioFunzione(PosizioneMenu.Funzione);
    RiempioOpzioni();
    EvidenzioOpzione(PosizioneMenu.Opzione);
}

// Also gives nullptr for an instance that exists but is not loaded, so callers never work on an
// unloaded menu.
SeqFasato* MenuPrincipale() {
    auto& p = istanza();
    return p && p->Loaded() ? p.get() : nullptr;
}

// Shows the loaded menu again, or builds a new one. Key colours are set first, and only if they
// are still missing, because the layout draws with them.
void CaricoMenuPrincipale() {
    if (!ColoriTastiImpostati()) ImpostoColoriTasti();
    auto& p = istanza();
    if (!p || !p->Loaded()) {
        // An unloaded form is released before the new one is built. The assignment alone would
        // construct the new form while the old one still existed.
        if (p) forms::Release(p);
        p = std::make_unique<SeqFasato>();
    }
    p->Show();
    forms::TakeFormFocus(*p);
}

void ScaricoMenuPrincipale() {
    forms::UnloadAndRelease(istanza());
}

void AbilitoMenuPrincipale(bool abilitato) {
    SeqFasato* m = MenuPrincipale();
    if (!m) return;
    m->SetEnabled(abilitato);
    // Focus moves only on enabling; disabling leaves it to the page being opened.
    if (abilitato) forms::TakeFormFocus(*m);
}

}  // namespace cadrix
