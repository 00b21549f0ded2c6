/*
 * Shows a progress window while calibration memory is read, then leads on to the page that asked
 * for it. Form_Load queues the first request; from then on the link drives the window through the
 * callbacks given in RegistroLeggoCdx, which move the bar, end the read or abandon it. Both
 * endings go through ScaricoLeggoCdx, so Form_Unload enables the main menu either way. The
 * callbacks look the window up by name each time, because it may already be gone.
 */
#include "pages/programming/LeggoCdx.h"

#include "base/Lingua.h"
#include "base/MsgBox1.h"
#include "base/Stato.h"
#include "calibration/LetturaMemoria.h"
#include "link/Coda.h"
#include "link/Codici.h"
#include "link/Principale.h"
#include "link/Registro.h"
#include "link/Scheduler.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "pages/programming/Registrazione.h"
#include "platform/forms/KeptForm.h"
#include "platform/forms/Units.h"
#include "pages/programming/Stato.h"
#include "replies/Passi.h"

#include <memory>

namespace cadrix {

namespace {

const QString kSezione = QString::fromLatin1(kFinestraLeggoCdx);

// Kept here only while no keeper of instances is registered.
constexpr auto istanzaLocale = forms::KeptForm<LeggoCdx>;

}  // namespace

LeggoCdx::LeggoCdx() : Form(QString::fromLatin1(kFinestraLeggoCdx), forms::FormKind::MdiChild) {
    CorniceFissa(*this, forms::vbFixedSingle);

    Segnalazione.SetName(QStringLiteral("Segnalazione"));
    Segnalazione.Move(240, 240, 6570, 855);
    PreparoSegnalazione(Segnalazione);
    Segnalazione.SetFontSize(9.75);
    Segnalazione.SetFontBold(true);
    BarraLettura.SetName(QStringLiteral("BarraLettura"));
    BarraLettura.Move(480, 1320, 6090, 375);

    Load = [this] { Form_Load(); };
    Unload = [this](int16_t&) { Form_Unload(); };
}

void LeggoCdx::Form_Load() {
    SetBackColor(ColoreSfondo);
    Segnalazione.SetForeColor(forms::vbBlack);
    SetCaption(LeggoTestoLingua(kSezione, QStringLiteral("CAPTION")));
    SetWidth(7170);
    SetHeight(2565);
    // Centred on SeqFasato when that form is found: over a width of 12000, Left becomes (12000 -
    // 7170) / 2 = 2415.
    if (const forms::Form* menu = forms::FindForm(QStringLiteral("SeqFasato"))) {
        SetLeft((menu->Width() - Width()) / 2);
        SetTop((menu->Height() - Height()) / 2);
    }
    Segnalazione.SetCaption(LeggoTestoLingua(kSezione, QStringLiteral("SEGNALAZIONE.0")));
    // For other values the page is only shown and no request is queued.
    if (RichiestaLetturaImmagine != 1) return;

    FermoLettura();
    // The read replaces the working image, so changes marked on the old one no longer count.
    ImmagineModificata = false;
    DiagnosiModificata = false;
    // The step count sets the bar's range, so it is needed before ValoreBarra reports any
    // progress.
    const int16_t passi = PreparoLetturaMemoria();
    BarraLettura.SetMax(passi);
    BarraLettura.SetValue(0);

    ImpostoRichiestaSingola(SequenzaScrittura, RichiestaLetturaMemoria(IndirizzoInizioProgrammazione),
                            codice::LetturaMemoria);
    AccodoRichiesta(SequenzaScrittura.Messaggi[0], codice::LetturaMemoria, 2000, 100);
}

void LeggoCdx::Form_Unload() { Servizio(Servizi().AbilitoMenuPrincipale, true); }

void AproLeggoCdx() {
    ScaricoLeggoCdx();
    auto nuova = std::make_unique<LeggoCdx>();
    // The reference stays good after the move below: ownership changes hands, the object's address
    // does not.
    LeggoCdx& f = *nuova;
    if (Servizi().TengoIstanza) Servizi().TengoIstanza(std::move(nuova));
    else istanzaLocale() = std::move(nuova);
    forms::Load(f);
    if (f.Loaded()) f.Show();
}

LeggoCdx* FinestraLeggoCdx() { return dynamic_cast<LeggoCdx*>(forms::FindForm(QString::fromLatin1(kFinestraLeggoCdx))); }

void ScaricoLeggoCdx() {
    if (LeggoCdx* f = FinestraLeggoCdx()) {
        // Unloading comes before the instance is dropped, so Form_Unload runs on a live object.
        forms::Unload(*f);
        // An instance held here is released here; otherwise its keeper is asked to let it go.
        if (f == istanzaLocale().get()) forms::Release(istanzaLocale());
        else RisultatoServizio(Servizi().RilascioIstanza, false, static_cast<forms::Form&>(*f));
    }
}

namespace {

// The read failed: the message on the status line, then as its time-out.
void letturaInterrotta(const QString& rifiuto) {
    // An empty rifiuto comes from the time-out; a refusal passes its reason.
    SegnaloAvvisoPagina(TestoLetturaInterrotta(rifiuto));
    SequenzaScrittura.Indice = -1;
    PosizioneMenu.Opzione = -1;
    Servizio(Servizi().DisegnoFunzioni);
    if (LeggoCdx* f = FinestraLeggoCdx()) f->SetEnabled(true);
    ScaricoLeggoCdx();
}

}  // namespace

void TimeOutLeggoCdx(ContestoTimeOut&) { letturaInterrotta({}); }

namespace {

// The read is complete: the page unloaded, then the page the menu asked for.
void fineLetturaLeggoCdx(int16_t) {
    ImpostoPuntatore(forms::vbDefault);
    CodiceAtteso = -1;
    risposte::AzzeroSequenzaScrittura();
    // Unloading enables the main menu, so it comes before the next page is opened or the menu
    // itself unloaded below.
    ScaricoLeggoCdx();
    PossoInviare = true;
    ImmagineLetta = true;
    // Other values of Funzione open nothing and leave the menu enabled.
    if (PosizioneMenu.Funzione == 1) {
        Servizio(Servizi().AproPaginaTaratura, PosizioneMenu.Opzione);
    } else if (PosizioneMenu.Funzione == 2) {
        Servizio(Servizi().AproFinestra, FinestraDellaPagina(IdPagina::Diagnostica));
        Servizio(Servizi().ScaricoMenuPrincipale);
    }
}

}  // namespace

void RegistroLeggoCdx() {
    RegistroFinestra(QString::fromLatin1(kFinestraLeggoCdx),
                     {.Apri = [] { AproLeggoCdx(); },
                      .Codici = {{codice::LetturaMemoriaPrimo, codice::LetturaMemoriaUltimo}},
                      // A refusal of the read: as its time-out, the page enabled, then unloaded.
                      .Rifiuto = [](int16_t, const RifiutoRichiesta& r) { letturaInterrotta(r.Motivo); },
                      .ValoreBarra =
                          [](int16_t valore) {
                              if (LeggoCdx* f = FinestraLeggoCdx()) f->BarraLettura.SetValue(valore);
                          },
                      .FineLettura = &fineLetturaLeggoCdx,
                      .TimeOutCodici = &TimeOutLeggoCdx});
}

}  // namespace cadrix
