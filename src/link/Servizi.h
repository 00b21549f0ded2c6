// Calls up the layers: what the link, the decoders and the pages reach of
// the libraries above them (menu, navigation, pages, start-up). Each field is
// filled by its owner's registration function; an empty one does nothing, and
// one with a result gives the default stated beside it.
#pragma once
#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "link/Registro.h"

namespace cadrix {

class FileImmagine;

// The slots alive, for SlotServizi (Slot's constructor and destructor).
void IscrivoSlot(const void* slot, const char* nome, bool (*pieno)(const void*));
void CancelloSlot(const void* slot);

namespace forms {
class Form;
class Image;
}  // namespace forms


// A service slot: a std::function filled by its owner's registration. A
// second fill while the modules register is reported (link/Registro.h).
// Every slot of the one record can be listed (SlotServizi).
template <class Firma>
class Slot : public std::function<Firma> {
public:
    explicit Slot(const char* nome) : nome_(nome) { IscrivoSlot(this, nome_, &pieno); }
    Slot(const Slot& altro)
        : std::function<Firma>(static_cast<const std::function<Firma>&>(altro)), nome_(altro.nome_) {
        IscrivoSlot(this, nome_, &pieno);
    }
    ~Slot() { CancelloSlot(this); }
    Slot& operator=(const Slot& altro) {
        std::function<Firma>::operator=(static_cast<const std::function<Firma>&>(altro));
        return *this;
    }
    Slot& operator=(std::function<Firma> nuova) {
        if (nuova && *this && RegistrazioneInCorso()) SegnaloDoppione(QStringLiteral("service ") + nome_);
        std::function<Firma>::operator=(std::move(nuova));
        return *this;
    }
    const char* Nome() const { return nome_; }

private:
    static bool pieno(const void* s) { return bool(*static_cast<const Slot*>(s)); }
    const char* nome_;
};

struct RecordServizi {
    // ---- Main menu SeqFasato and page navigation ----
    Slot<void()> DisegnoFunzioni{"DisegnoFunzioni"};            // redraws the function keys
    Slot<void()> RiempioOpzioni{"RiempioOpzioni"};             // redraws the option keys
    Slot<void(int16_t)> EvidenzioFunzione{"EvidenzioFunzione"};   // draws a function key as selected
    Slot<void(int16_t)> EvidenzioOpzione{"EvidenzioOpzione"};    // draws an option key as selected
    Slot<void()> MostroLogoMenu{"MostroLogoMenu"};             // Logo of SeqFasato enabled and shown
    Slot<void(bool guidato)> ChiudoPagina{"ChiudoPagina"};
    Slot<void()> CancelloFileTemporanei{"CancelloFileTemporanei"};
    Slot<void()> AbilitoFunzioni{"AbilitoFunzioni"};            // the menu set up for offline work
    Slot<void()> CaricoMenuPrincipale{"CaricoMenuPrincipale"};       // the main menu loaded and shown
    Slot<void(const QString& nome)> AproFinestra{"AproFinestra"};  // a window by name (navigation)
    Slot<void(bool abilitato)> AbilitoMenuPrincipale{"AbilitoMenuPrincipale"};  // enabled (and focused) or disabled
    Slot<void()> ScaricoMenuPrincipale{"ScaricoMenuPrincipale"};      // the main menu unloaded
    Slot<void(int16_t opzione)> AproPaginaTaratura{"AproPaginaTaratura"};  // calibration page 0..12, menu unloaded
    Slot<void(int16_t& passo)> AproPassoGuidato{"AproPassoGuidato"};     // the guided step at that position
    // The one keeper of window instances: keeps a window (replacing one of the
    // same name) until it is released or every window is released at the end.
    Slot<forms::Form&(std::unique_ptr<forms::Form> finestra)> TengoIstanza{"TengoIstanza"};
    Slot<bool(forms::Form& finestra)> RilascioIstanza{"RilascioIstanza"};  // empty: false

    // ---- Link-lost advice OutAgganci ----
    Slot<void()> MostroAvvisoAgganci{"MostroAvvisoAgganci"};   // shown, main window disabled
    Slot<void()> ChiudoAvvisoAgganci{"ChiudoAvvisoAgganci"};   // closed when loaded
    Slot<bool()> AvvisoAgganciAperto{"AvvisoAgganciAperto"};   // empty: false

    // ---- Main window ----
    Slot<void()> CreoPrincipale{"CreoPrincipale"};        // builds the main window (which binds Principale)
    // The image takes changeover-switch picture `indice` (0..7).
    Slot<void(forms::Image& immagine, int16_t indice)> ImpostoImmagineComm{"ImpostoImmagineComm"};
    // The image's height follows its width in the switch pictures' proportions.
    Slot<void(forms::Image& immagine)> AdattoImmagineComm{"AdattoImmagineComm"};

    // ---- Start-up ----
    // The end of the program once its windows are unloaded; empty: the
    // application's event loop is left.
    Slot<void()> TerminoProgramma{"TerminoProgramma"};
    // The clock-check dialog, shown modally with the reference date: its
    // Tasto_Premuto (1 Conferma, 3 Annulla, 5 closed otherwise).
    Slot<int16_t(const QDate& riferimento)> MostroCalendario{"MostroCalendario"};

    // ---- SalvaCDX (page 21), opened by the menu and the guided steps ----
    // Over the disabled menu, with its LabMenu and OpzMenu captions.
    Slot<void(const QString& labMenu, const QString& opzMenu)> MostroSalvaCDX{"MostroSalvaCDX"};
    // As a guided step (code 6; code 8 after ImpostoNomiSalvataggioGuidato).
    Slot<void()> MostroSalvaCDXPasso{"MostroSalvaCDXPasso"};
    // Loaded and prepared for the second guided save from the first one's path.
    Slot<void(const QString& percorso)> ImpostoNomiSalvataggioGuidato{"ImpostoNomiSalvataggioGuidato"};

    // ---- Diagnostic model ----
    Slot<bool()> CostruiscoTabellaCodici{"CostruiscoTabellaCodici"};  // empty: false
    // The sensor limits of the diagnostic codes from the sensor database.
    Slot<void()> CaricoCaratteristicheSensori{"CaricoCaratteristicheSensori"};
    // Entry k of TabellaCodiciDiagnosi: the code's minimum software version
    // (empty: 0) and whether the code is provided for the connected ECU's
    // family (empty: false).
    Slot<int16_t(int16_t k)> VersioneMinimaCodiceDiagnosi{"VersioneMinimaCodiceDiagnosi"};
    Slot<bool(int16_t k)> CodiceDiagnosiPrevisto{"CodiceDiagnosiPrevisto"};

    // ---- Calibration-file archive ----
    // Text with the first `segnaposto` (case ignored) overwritten by the three
    // letters after the extension's dot; empty: the text unchanged.
    Slot<QString(const QString& testo, const QString& segnaposto, const QString& estensione)> SostituiscoEstensione{"SostituiscoEstensione"};

    // ---- CancECU (page 8) ----
    Slot<void(const QString&)> CancECU_Segnalazione{"CancECU_Segnalazione"};
    Slot<void()> CancECU_FuocoEsci{"CancECU_FuocoEsci"};

    // ---- TaraturaA (page 20) ----
    Slot<void(const QString&)> TaraturaA_Segnalazione1{"TaraturaA_Segnalazione1"};
    Slot<void()> TaraturaA_AbilitoBoxProg{"TaraturaA_AbilitoBoxProg"};   // element 0 of BoxProg enabled
    // Another ECU is connected: folder tree LMappe refilled, NomeFXW and
    // NomeFXWSw emptied, P_Software and ProgCentralina disabled, unchecked and
    // enabled again, ListaFXW pointed at the program folder.
    Slot<void()> TaraturaA_AltraCentralina{"TaraturaA_AltraCentralina"};

    // ---- SalvaCDX (page 21) ----
    Slot<QString()> SalvaCDX_LabMenu{"SalvaCDX_LabMenu"};       // caption of LabMenu; empty: ""
    Slot<void(const QString&)> SalvaCDX_Segnalazione{"SalvaCDX_Segnalazione"};
    Slot<void(const QString&)> SalvaCDX_Segnalazione1{"SalvaCDX_Segnalazione1"};
    // Guided session: IndietroTar, AvantiTar, EsciF shown; Esci, NoF, SalvaF,
    // TastoOk hidden; focus to AvantiTar.
    Slot<void()> SalvaCDX_TastiGuidati{"SalvaCDX_TastiGuidati"};
    // Outside it: TastoOk shown; IndietroTar, AvantiTar, Esci, EsciF, NoF, SalvaF hidden.
    Slot<void()> SalvaCDX_TastiMenu{"SalvaCDX_TastiMenu"};
    Slot<void()> SalvaCDX_RiempioAlbero{"SalvaCDX_RiempioAlbero"};    // RiempioAlberoMappeSalvataggio

    // ---- VisualDati (page 1, and its pages Memorf 6 and ImpReg 16) ----
    // txtAlpha shows the Alpha value in its colours.
    Slot<void(const QString& testo, int32_t sfondo, int32_t colore)> VisualDati_Alpha{"VisualDati_Alpha"};
    // A batch of CampioniPerSecondo points of BufferGrafici goes to the charts.
    Slot<void()> VisualDati_DisegnoGrafici{"VisualDati_DisegnoGrafici"};
    // The OBD items of the chart pop-up: filled (riempio -1) or hidden; ticked
    // by their charted state when spunta is -1.
    Slot<void(int16_t riempio, int16_t spunta)> VisualDati_ConfiguroMenuGraficiOBD{"VisualDati_ConfiguroMenuGraficiOBD"};
    Slot<void(const QString&)> VisualDati_ComImpostata{"VisualDati_ComImpostata"};  // OBD link type set in the ECU
    Slot<void(const QString&)> VisualDati_ComTrovata{"VisualDati_ComTrovata"};    // OBD protocol found
    Slot<void(bool)> VisualDati_AbilitoBoxOBD{"VisualDati_AbilitoBoxOBD"};
    Slot<void(bool)> VisualDati_RichiestaOBD{"VisualDati_RichiestaOBD"};            // the OBD link-status poll on or off
    // Pointer back to the default and the open window of the family enabled.
    Slot<void()> VisualDati_RilascioPagina{"VisualDati_RilascioPagina"};
    // The recording label after a write of the acquisition file: the file's
    // name (errore 0) or the file-error number's text.
    Slot<void(int16_t errore)> VisualDati_EsitoRegistrazione{"VisualDati_EsitoRegistrazione"};

    // ---- Live records of pages built later ----
    // T_Giri (13): cylinders, firing-order text ("" when not sent) and mode (-1 not sent).
    Slot<void(int16_t cilindri, const QString& sequenza, int16_t modo)> T_Giri_RecordLive{"T_Giri_RecordLive"};
    // T_Impianto (10): blocco 1 lock the page, 0 unlock it, -1 no change.
    Slot<void(int16_t blocco)> T_Impianto_RecordLive{"T_Impianto_RecordLive"};
    Slot<void()> T_MAP_RecordLive{"T_MAP_RecordLive"};       // T_MAP (11)
    Slot<void()> T_PressBenz_RecordLive{"T_PressBenz_RecordLive"}; // T_PressBenz (12)
    // T_Lambda (14): rpm and probe captions; the probe self-calibration step and its chart.
    Slot<void()> T_Lambda_RecordLive{"T_Lambda_RecordLive"};
    // ECU status words read on these pages.
    Slot<void()> SalvaCDX_StatoCentralina{"SalvaCDX_StatoCentralina"};        // save page (21): form and buttons enabled
    // Actuator test (7): shapes and switch picture; true when BoxAttuatori(0) is enabled.
    Slot<bool()> TestAttuatori_StatoCentralina{"TestAttuatori_StatoCentralina"};

    // ---- InizioTunnel (page 24) ----
    Slot<void(const QString&)> InizioTunnel_Segnalazione{"InizioTunnel_Segnalazione"};
    Slot<void(const QString&)> InizioTunnel_Segnalazione1{"InizioTunnel_Segnalazione1"};
    // BarraLettura gets the maximum; with `mostra` also visible, enabled and at 0.
    Slot<void(int16_t massimo, bool mostra)> InizioTunnel_BarraLettura{"InizioTunnel_BarraLettura"};
    Slot<void()> InizioTunnel_DisabilitoInviaTar{"InizioTunnel_DisabilitoInviaTar"};
    Slot<void(int16_t valore)> InizioTunnel_ValoreBarra{"InizioTunnel_ValoreBarra"};  // BarraLettura's value
    Slot<void()> InizioTunnel_Scarico{"InizioTunnel_Scarico"};                    // the page unloaded

    // ---- LeggoCdx (memory-read page, over the menu) ----
    Slot<void(int16_t valore)> LeggoCdx_ValoreBarra{"LeggoCdx_ValoreBarra"};  // BarraLettura's value
    Slot<void()> LeggoCdx_Scarico{"LeggoCdx_Scarico"};                    // unloaded, its instance dropped

    // ---- UpLoad (page 30) ----
    // BarraPercentuale gets the maximum; with `mostra` also visible, enabled and at 0.
    Slot<void(int16_t massimo, bool mostra)> UpLoad_BarraPercentuale{"UpLoad_BarraPercentuale"};
    Slot<void(int16_t valore)> UpLoad_ValoreBarra{"UpLoad_ValoreBarra"};    // BarraPercentuale's value
    Slot<void(const QString&)> UpLoad_Segnalazione1{"UpLoad_Segnalazione1"};
    Slot<void()> UpLoad_AvvioConverto{"UpLoad_AvvioConverto"};                // its timer Converto started

    // ---- Services of the service reply handlers ----
    // Navigation: the window of that name (any case) enabled or disabled when
    // it is loaded; ChiudoPagina with it; the main menu's end of the program
    // (trace closed, windows unloaded, TerminoProgramma).
    Slot<void(const QString& finestra, bool abilitata)> AbilitoPagina{"AbilitoPagina"};
    Slot<void(const QString& finestra, bool guidato)> ChiudoPaginaDi{"ChiudoPaginaDi"};
    Slot<void()> FineProgramma{"FineProgramma"};
    // ECU software and calibration files: the programming file closed when open.
    Slot<void()> Programmazione_ChiudoFile{"Programmazione_ChiudoFile"};
    // Negative replies: a check result other than 0x00 under `codice`; the
    // continuation gave up re-asking the seed under `codice` (as 7F 27 22).
    Slot<void(int16_t codice)> RispostaNegativa_ControlloRifiutato{"RispostaNegativa_ControlloRifiutato"};
    Slot<void(int16_t codice)> RispostaNegativa_SemeNegato{"RispostaNegativa_SemeNegato"};
    // Page services and page models.
    Slot<void()> ApplicoCaratteristicheCentralina{"ApplicoCaratteristicheCentralina"};
    Slot<void(const QString& codiceHardware)> AggiornoPaginaImpianto{"AggiornoPaginaImpianto"};
    Slot<void(int16_t stato)> ImpostoStatoPaginaGiri{"ImpostoStatoPaginaGiri"};
    // TaraturaA: BarraPercentuale enabled and shown (or not); SegnalazioneCar;
    // ProgrammaC enabled and shown (or not); focus to AnnullaCar, to Esci.
    Slot<void(bool mostra)> TaraturaA_BarraPercentuale{"TaraturaA_BarraPercentuale"};
    Slot<void(int16_t valore)> TaraturaA_ValoreBarra{"TaraturaA_ValoreBarra"};  // its value
    Slot<void(const QString&)> TaraturaA_SegnalazioneCar{"TaraturaA_SegnalazioneCar"};
    Slot<void(bool mostra)> TaraturaA_ProgrammaC{"TaraturaA_ProgrammaC"};
    Slot<void()> TaraturaA_FuocoAnnullaCar{"TaraturaA_FuocoAnnullaCar"};
    Slot<void()> TaraturaA_FuocoEsci{"TaraturaA_FuocoEsci"};
    // SalvaCDX: CancellaErrori checked (empty: false); BarraPercentuale
    // enabled and shown (or not); Esci enabled.
    Slot<bool()> SalvaCDX_CancellaErrori{"SalvaCDX_CancellaErrori"};
    Slot<void(bool mostra)> SalvaCDX_BarraPercentuale{"SalvaCDX_BarraPercentuale"};
    Slot<void(int16_t valore)> SalvaCDX_ValoreBarra{"SalvaCDX_ValoreBarra"};  // its value
    Slot<void()> SalvaCDX_AbilitoEsci{"SalvaCDX_AbilitoEsci"};
    // InizioTunnel: BarraLettura hidden and disabled.
    Slot<void()> InizioTunnel_NascondoBarraLettura{"InizioTunnel_NascondoBarraLettura"};
    // T_Giri: Avanzate enabled.
    Slot<void()> T_Giri_AbilitoAvanzate{"T_Giri_AbilitoAvanzate"};

    // ---- Pages: placing, background and a fresh kept instance ----
    // A page placed over the main window's client area, `riduzione` twips shorter.
    Slot<void(forms::Form& pagina, int32_t riduzione)> PosizionoPagina{"PosizionoPagina"};
    Slot<void(forms::Image& immagine)> ImpostoSfondo{"ImpostoSfondo"};
    // A fresh instance of the window kept (the old one dropped) and loaded.
    Slot<forms::Form&(std::unique_ptr<forms::Form>)> TengoNuovaIstanza{"TengoNuovaIstanza"};

    // ---- Negative replies: the pages' own controls in a restore ----
    // Each is called by the negative-reply handler once it has restored what
    // the pages share (sequences, codes, reset, enabling, closing), with the
    // request code and the row's page text (empty when the row has none).
    // Filled by each page's owner; empty: nothing more is restored.
    Slot<void(int16_t codice, const QString& testo)> RispostaNegativa_DatiLive{"RispostaNegativa_DatiLive"};     // 200, 1300-1350
    Slot<void(int16_t codice, const QString& testo)> RispostaNegativa_T_Lambda{"RispostaNegativa_T_Lambda"};     // 250-259: Esci
    Slot<void(int16_t codice, const QString& testo)> RispostaNegativa_T_Impianto{"RispostaNegativa_T_Impianto"};   // 420-459: BoxImpianto, Esci
    Slot<void(int16_t codice, const QString& testo)> RispostaNegativa_T_Giri{"RispostaNegativa_T_Giri"};       // 520-529: Esci, AbilSensGiri
    // 600-699: IndietroTar, EsciF, SalvaF shown and AvantiTar hidden when guided, else Esci enabled.
    Slot<void(int16_t codice, const QString& testo)> RispostaNegativa_SalvaCDX{"RispostaNegativa_SalvaCDX"};
    Slot<void(int16_t codice, const QString& testo)> RispostaNegativa_InizioTunnel{"RispostaNegativa_InizioTunnel"}; // 800-899: EsciTar
    Slot<void(int16_t codice, const QString& testo)> RispostaNegativa_UpLoad{"RispostaNegativa_UpLoad"};       // 900-949: BarraPercentuale off
    // A code no row covers (550, 750, ...): the open page's own restore.
    Slot<void(int16_t codice, const QString& testo)> RispostaNegativa_AltroCodice{"RispostaNegativa_AltroCodice"};

    // ---- Diagnostics page (the trouble-code replies) ----
    // ContestoAss and GuidaDiagnosi of Diagnostica; its Segnalazione1.
    Slot<void(const QString& contesto, const QString& guida)> Diagnostica_TestiErrore{"Diagnostica_TestiErrore"};
    Slot<void(const QString&)> Diagnostica_Segnalazione1{"Diagnostica_Segnalazione1"};
    // MappaErrori has more rows than fixed rows: it takes the focus.
    Slot<void()> Diagnostica_FuocoMappaErrori{"Diagnostica_FuocoMappaErrori"};
    // MappaErrori back to its heading row; ContestoAss, GuidaDiagnosi and NErrori emptied.
    Slot<void()> Diagnostica_SvuotoErrori{"Diagnostica_SvuotoErrori"};
    Slot<void(bool)> Diagnostica_Cancella{"Diagnostica_Cancella"};            // button Cancella enabled
    Slot<void(bool)> Diagnostica_BloccoDiagnosi{"Diagnostica_BloccoDiagnosi"};      // button cmdBloccoDiagnosi enabled
    // The list entry's name, error type, state and colours into TestiErroreCorrente
    // (LeggoTestiErrore); empty: blank texts.
    Slot<void(int indice)> LeggoTestiErrore{"LeggoTestiErrore"};
    // The guidance text of a code and its status byte (LeggoDescrizioneErrore); empty: "".
    Slot<QString(const QString& codice, uint8_t stato)> LeggoDescrizioneErrore{"LeggoDescrizioneErrore"};

    // ---- TestAttuatori (page 7) ----
    // The index of the checked TestAttua option (-1 none; empty: -1).
    Slot<int16_t()> TestAttuatori_TestScelto{"TestAttuatori_TestScelto"};
    Slot<void(const QString&)> TestAttuatori_Segnalazione{"TestAttuatori_Segnalazione"};
    Slot<void(const QString&)> TestAttuatori_StatoComm{"TestAttuatori_StatoComm"};
    // Running: StartStop(0) off, StartStop(1) on, BoxAttuatori(0) off; or idle (the reverse).
    Slot<void(bool inCorso)> TestAttuatori_Comandi{"TestAttuatori_Comandi"};
    // ---- T_Giri ----
    // After a read of block 0xC8: the page's RPM-signal check (the ECU without
    // an RPM input), then its type lists filled and the page refreshed.
    Slot<void()> T_Giri_ControlloSegnale{"T_Giri_ControlloSegnale"};
    Slot<void()> T_Giri_FineLettura{"T_Giri_FineLettura"};
    // The RPM-signal diagnosis switched off in an open working image (empty: false).
    Slot<bool(FileImmagine& immagine)> DisabilitoDiagnosiGiri{"DisabilitoDiagnosiGiri"};

    // ---- T_Impianto (page 10) and the guided steps ----
    // The step placeholders "xx" and "yy" of a guided page's text replaced;
    // empty: the text unchanged.
    Slot<QString(const QString& testo)> SostituiscoSegnapostiPasso{"SostituiscoSegnapostiPasso"};

    // ---- T_MAP (11) and T_PressBenz (12) ----
    // The open page shows its model again (AggiornoPaginaMAP / AggiornoPaginaPressBenz).
    Slot<void()> T_MAP_AggiornoPagina{"T_MAP_AggiornoPagina"};
    Slot<void()> T_PressBenz_AggiornoPagina{"T_PressBenz_AggiornoPagina"};
    // ---- T_Lambda (14) and the probe block 0xBA ----
    // The end of the page's probe reads: the page refreshed for SondaCorrente;
    // in the guided session EnableTaratura after it.
    Slot<void()> T_Lambda_FineLetture{"T_Lambda_FineLetture"};
    Slot<void()> T_Lambda_EnableTaratura{"T_Lambda_EnableTaratura"};
    // The diagnosis of probe 0 / 1 switched off in the open working image.
    Slot<bool(FileImmagine& immagine, int16_t sonda)> DisabilitoDiagnosiSonda{"DisabilitoDiagnosiSonda"};
};

// The one record, filled at registration.
RecordServizi& Servizi();

// The slots of the one record: name and whether it is filled.
struct StatoSlot {
    const char* Nome;
    bool Pieno;
};
std::vector<StatoSlot> SlotServizi();

// Calls a service when it is set.
template <class F, class... A>
void Servizio(const F& f, A&&... argomenti) {
    if (f) f(std::forward<A>(argomenti)...);
}

// The result of a service, or `predefinito` when it is not set.
template <class R, class... A, class... B>
R RisultatoServizio(const std::function<R(A...)>& f, std::type_identity_t<R> predefinito, B&&... argomenti) {
    return f ? f(std::forward<B>(argomenti)...) : predefinito;
}

}  // namespace cadrix
