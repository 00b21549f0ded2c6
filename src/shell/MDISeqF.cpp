/*
 * Builds the main window, wires its events to the link and menu procedures, and governs its
 * lifetime. The constructor fills the shared picture holders and registers the window's controls
 * with ImpostoPrincipale. Other code reaches the window through FormMDISeqF, which returns the one
 * FinestraMDISeqF points to. Loading sets colour, icon and menu state and then asks for the main
 * menu, while a resize keeps the shared background at the window's size. RilascioMDISeqF takes the
 * window down without triggering the quit that an ordinary unload causes.
 */
#include "shell/MDISeqF.h"

#include "base/Disegni.h"
#include "base/Lingua.h"
#include "base/Stato.h"
#include "link/Principale.h"
#include "platform/forms/KeptForm.h"
#include "platform/forms/Label.h"
#include "platform/forms/MDIForm.h"
#include "platform/forms/Timer.h"
#include "platform/forms/Units.h"
#include "platform/serial/CommControl.h"
#include "link/Servizi.h"
#include "link/Scheduler.h"
#include "link/Stato.h"
#include "shell/Immagini.h"
#include "shell/SeqFasato.h"
#include "shell/Stato.h"

#include <QCoreApplication>
#include <memory>

namespace cadrix {

namespace {

constexpr auto Istanza = forms::KeptForm<MDISeqF>;

}  // namespace

MDISeqF::MDISeqF() : MDIForm(QStringLiteral("MDISeqF")) {
    // Set before anything else: FormMDISeqF tests this pointer, and a call to it during
    // construction would otherwise start building a second window.
    FinestraMDISeqF = this;
    SetCaption(QStringLiteral("SEQUENZIALE FASATO"));
    // Restored from maximised, the window keeps the size every page is laid
    // out for (the window system fits it to a smaller screen).
    SetClientSize(forms::ToTwips(kLarghezzaPagine), forms::ToTwips(kAltezzaPagine));
    SetWindowState(forms::vbMaximized);
    SetStartUpPosition(forms::vbStartUpScreen);
    SetMousePointer(forms::vbArrow);

    BoxMessaggi.SetAlign(2);
    BoxMessaggi.SetHeight(495);
    BoxMessaggi.SetBackColor(0xE0E0E0);
    // Starting places only: DisponoSegnalazioni later spreads the first three labels over the
    // bar's real width.
    const int32_t sinistre[] = {0, 1200, 4920, 1200};
    const int32_t alti[] = {30, 0, 0, 0};
    forms::Label* etichette[] = {&Segnalazione, &Segnalazione1, &SegnalazioneDiagnosi, &SegnalazioneCentralina};
    for (int i = 0; i < 4; ++i) {
        forms::Label& l = *etichette[i];
        l.Move(sinistre[i], alti[i], 3615, 375);
        l.SetBorderStyle(1);
        l.SetFontBold(true);
        l.SetBackColor(forms::vbWhite);
        l.SetForeColor(forms::vbBlack);
    }
    // An ampersand in these two labels is shown as text and not taken as a hot-key mark.
    Segnalazione1.SetUseMnemonic(false);
    SegnalazioneCentralina.SetUseMnemonic(false);
    SegnalazioneCentralina.SetVisible(false);

    Picture1.SetAlign(1);
    Picture1.SetVisible(false);
    Logo.SetAutoSize(true);
    Logo.SetPicture(DisegnoLogo());
    SfondoFinestre.SetStretch(true);
    ImmaginiComm.Each([](forms::Image& im, int16_t i) { im.SetPicture(DisegnoCommutatore(i)); });

    Load = [] { CaricoFinestraPrincipale(); };
    QueryUnload = [](int16_t& cancel, int16_t modo) {
        // Only the program's own exit closes the main window.
        if (modo == forms::vbFormControlMenu) cancel = -1;
    };
    // Unloading the main window ends the application's event loop; RilascioMDISeqF removes this
    // handler first when it only wants the window gone.
    Unload = [](int16_t&) { QCoreApplication::quit(); };
    Resize = [this] { MDIForm_Resize(); };
    Comunic.OnComm = [] { RicevoDatiSeriale(); };
    InvioMessaggio.OnTimer = [] { InvioMessaggio_Timer(); };
    TimeOutReq.OnTimer = [] { GestiscoTimeOut(); };
    DurataNeg.OnTimer = [] { RipristinoSegnalazione(); };
    // The window owns this bundle, so the pointer registered on the next step is valid only while
    // the window lives; the destructor withdraws it.
    controlli_.reset(new ControlliPrincipale{*this, InvioMessaggio, TimeOutReq, DurataNeg, Comunic,
                                             Segnalazione, Segnalazione1, SegnalazioneDiagnosi,
                                             SegnalazioneCentralina});
    ImpostoPrincipale(controlli_.get());
}

MDISeqF::~MDISeqF() {
    // Detached first, so that no serial event reaches RicevoDatiSeriale while the window is being
    // taken apart.
    Comunic.OnComm = nullptr;
    // The global pointer and the registered controls are cleared only if they still belong to this
    // window.
    if (FinestraMDISeqF == this) {
        FinestraMDISeqF = nullptr;
        ImpostoPrincipale(nullptr);
    }
}

void MDISeqF::MDIForm_Resize() {
    if (WindowState() == forms::vbMinimized) return;
    SfondoFinestre.Move(0, 0, Width(), Height());
    // The background is drawn again only when its pixel size differs from the window's; a change
    // of ColoreSfondo alone is not noticed here, and whoever changes it must redraw.
    if (SfondoFinestre.Picture().size() != QSize(forms::ToPixels(Width()), forms::ToPixels(Height())))
        SfondoFinestre.SetPicture(DisegnoSfondo(forms::ToPixels(Width()), forms::ToPixels(Height()), ColoreSfondo));
    ImpostoSfondoPrincipale();
    // The main menu lays the status line out at its resize; without it, here.
    if (!MenuPrincipale()) DisponoSegnalazioni();
}

MDISeqF& FormMDISeqF() {
    auto& p = Istanza();
    if (!FinestraMDISeqF) {
        if (!p) {
            p = std::make_unique<MDISeqF>();
            // Widgets must go before the application object does.
            qAddPostRoutine([] { RilascioMDISeqF(); });
        }
    }
    return *FinestraMDISeqF;
}

void RilascioMDISeqF() {
    auto& p = Istanza();
    if (!p) return;
    // The kept pointer is emptied before the unload, so a nested call returns at once.
    // FinestraMDISeqF still points to the window until its destructor runs, so handlers that call
    // FormMDISeqF meanwhile get this window.
    std::unique_ptr<MDISeqF> via = std::move(p);
    if (via->Loaded()) {
        via->Unload = nullptr;
        forms::Unload(*via, forms::vbAppWindows);
    }
    via.reset();
}

void CaricoFinestraPrincipale() {
    MDISeqF& m = FormMDISeqF();
    m.SetBackColor(ColoreSfondo);
    ImpostoIconaPrincipale();
    // No function is chosen yet; this is set before the menu is loaded below.
    PosizioneMenu.Funzione = -1;
    PaginaAttiva = IdPagina::Menu;
    // SeqFasato: the main menu is loaded and shown here.
    Servizio(Servizi().CaricoMenuPrincipale);
    NumeroFileTraccia = 200;
}

void MostroMDISeqF() { FormMDISeqF().Show(); }

QString TitoloPrincipale() {
    const FlagsEdizione& e = FlagEdizione;
    const char* chiave = "CAPTION";
    if (ModoFuoriLinea) {
        // The order decides when several flags are set: Dovrani together with QY gives
        // CAPTIONDOVRANIOFF. EdizioneDiagV1 is not tested offline, so on its own it gives
        // CAPTIONOFF.
        chiave = e.EdizioneKitBRX    ? "CAPTIONBRXOFF"
                 : e.EdizioneDovrani ? "CAPTIONDOVRANIOFF"
                 : e.EdizioneQY      ? "CAPTIONQYOFF"
                                     : "CAPTIONOFF";
    } else {
        chiave = e.EdizioneDiagV1    ? "CAPTIONDIAGNOSTIC"
                 : e.EdizioneKitBRX  ? "CAPTIONBRX"
                 : e.EdizioneDovrani ? "CAPTIONDOVRANI"
                 : e.EdizioneQY      ? "CAPTIONQY"
                                     : "CAPTION";
    }
    return LeggoTestoLingua(QStringLiteral("MDISEQF"), QLatin1String(chiave));
}

void DisponoSegnalazioni() {
    MDISeqF& m = FormMDISeqF();
    forms::Label& s0 = m.Segnalazione;
    forms::Label& s1 = m.Segnalazione1;
    forms::Label& s2 = m.SegnalazioneDiagnosi;
    s0.SetLeft(15);
    s0.SetTop(30);
    // For a bar 12000 wide: 4000 less 45 gives 3955. The second label then starts at 3985 and the
    // third at 7955, ending at 11910, inside the bar.
    s0.SetWidth(m.BoxMessaggi.Width() / 3 - 3 * s0.Left());
    s1.Move(s0.Left() + s0.Width() + 15, s0.Top(), s0.Width());
    s2.Move(s1.Left() + s1.Width() + 15, s0.Top(), s0.Width());
    DisponoSegnalazione1();  // a page's warning over the whole bar
}

}  // namespace cadrix
