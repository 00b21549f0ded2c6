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

namespace cadrix {

class FileImmagine;

namespace forms {
class Form;
class Image;
}  // namespace forms


struct RecordServizi {
    // ---- Main menu SeqFasato and page navigation ----
    std::function<void()> DisegnoFunzioni;            // redraws the function keys
    std::function<void()> RiempioOpzioni;             // redraws the option keys
    std::function<void(int16_t)> EvidenzioFunzione;   // draws a function key as selected
    std::function<void(int16_t)> EvidenzioOpzione;    // draws an option key as selected
    std::function<void()> MostroLogoMenu;             // Logo of SeqFasato enabled and shown
    std::function<void(bool guidato)> ChiudoPagina;
    std::function<void()> CancelloFileTemporanei;
    std::function<void()> AbilitoFunzioni;            // the menu set up for offline work
    std::function<void()> CaricoMenuPrincipale;       // the main menu loaded and shown
    std::function<void(const QString& nome)> AproFinestra;  // a window by name (navigation)
    std::function<void(bool abilitato)> AbilitoMenuPrincipale;  // enabled (and focused) or disabled
    std::function<void()> ScaricoMenuPrincipale;      // the main menu unloaded
    std::function<void(int16_t opzione)> AproPaginaTaratura;  // calibration page 0..12, menu unloaded
    std::function<void(int16_t& passo)> AproPassoGuidato;     // the guided step at that position
    // The one keeper of window instances: keeps a window (replacing one of the
    // same name) until it is released or every window is released at the end.
    std::function<forms::Form&(std::unique_ptr<forms::Form> finestra)> TengoIstanza;
    std::function<bool(forms::Form& finestra)> RilascioIstanza;  // empty: false

    // ---- Link-lost advice OutAgganci ----
    std::function<void()> MostroAvvisoAgganci;   // shown, main window disabled
    std::function<void()> ChiudoAvvisoAgganci;   // closed when loaded
    std::function<bool()> AvvisoAgganciAperto;   // empty: false

    // ---- Main window ----
    std::function<void()> CreoPrincipale;        // builds the main window (which binds Principale)
    // The image takes changeover-switch picture `indice` (0..7).
    std::function<void(forms::Image& immagine, int16_t indice)> ImpostoImmagineComm;
    // The image's height follows its width in the switch pictures' proportions.
    std::function<void(forms::Image& immagine)> AdattoImmagineComm;

    // ---- Start-up ----
    // The end of the program once its windows are unloaded; empty: the
    // application's event loop is left.
    std::function<void()> TerminoProgramma;
    // The clock-check dialog, shown modally with the reference date: its
    // Tasto_Premuto (1 Conferma, 3 Annulla, 5 closed otherwise).
    std::function<int16_t(const QDate& riferimento)> MostroCalendario;

    // ---- SalvaCDX (page 21), opened by the menu and the guided steps ----
    // Over the disabled menu, with its LabMenu and OpzMenu captions.
    std::function<void(const QString& labMenu, const QString& opzMenu)> MostroSalvaCDX;
    // As a guided step (code 6; code 8 after ImpostoNomiSalvataggioGuidato).
    std::function<void()> MostroSalvaCDXPasso;
    // Loaded and prepared for the second guided save from the first one's path.
    std::function<void(const QString& percorso)> ImpostoNomiSalvataggioGuidato;

    // ---- Diagnostic model ----
    std::function<bool()> CostruiscoTabellaCodici;  // empty: false
    // The sensor limits of the diagnostic codes from the sensor database.
    std::function<void()> CaricoCaratteristicheSensori;
    // Entry k of TabellaCodiciDiagnosi: the code's minimum software version
    // (empty: 0) and whether the code is provided for the connected ECU's
    // family (empty: false).
    std::function<int16_t(int16_t k)> VersioneMinimaCodiceDiagnosi;
    std::function<bool(int16_t k)> CodiceDiagnosiPrevisto;

    // ---- Calibration-file archive ----
    // Text with the first `segnaposto` (case ignored) overwritten by the three
    // letters after the extension's dot; empty: the text unchanged.
    std::function<QString(const QString& testo, const QString& segnaposto, const QString& estensione)>
        SostituiscoEstensione;

    // ---- CancECU (page 8) ----
    std::function<void(const QString&)> CancECU_Segnalazione;
    std::function<void()> CancECU_FuocoEsci;

    // ---- TaraturaA (page 20) ----
    std::function<void(const QString&)> TaraturaA_Segnalazione1;
    std::function<void()> TaraturaA_AbilitoBoxProg;   // element 0 of BoxProg enabled
    // Another ECU is connected: folder tree LMappe refilled, NomeFXW and
    // NomeFXWSw emptied, P_Software and ProgCentralina disabled, unchecked and
    // enabled again, ListaFXW pointed at the program folder.
    std::function<void()> TaraturaA_AltraCentralina;

    // ---- SalvaCDX (page 21) ----
    std::function<QString()> SalvaCDX_LabMenu;       // caption of LabMenu; empty: ""
    std::function<void(const QString&)> SalvaCDX_Segnalazione;
    std::function<void(const QString&)> SalvaCDX_Segnalazione1;
    // Guided session: IndietroTar, AvantiTar, EsciF shown; Esci, NoF, SalvaF,
    // TastoOk hidden; focus to AvantiTar.
    std::function<void()> SalvaCDX_TastiGuidati;
    // Outside it: TastoOk shown; IndietroTar, AvantiTar, Esci, EsciF, NoF, SalvaF hidden.
    std::function<void()> SalvaCDX_TastiMenu;
    std::function<void()> SalvaCDX_RiempioAlbero;    // RiempioAlberoMappeSalvataggio

    // ---- VisualDati (page 1, and its pages Memorf 6 and ImpReg 16) ----
    // txtAlpha shows the Alpha value in its colours.
    std::function<void(const QString& testo, int32_t sfondo, int32_t colore)> VisualDati_Alpha;
    // A batch of CampioniPerSecondo points of BufferGrafici goes to the charts.
    std::function<void()> VisualDati_DisegnoGrafici;
    // The OBD items of the chart pop-up: filled (riempio -1) or hidden; ticked
    // by their charted state when spunta is -1.
    std::function<void(int16_t riempio, int16_t spunta)> VisualDati_ConfiguroMenuGraficiOBD;
    std::function<void(const QString&)> VisualDati_ComImpostata;  // OBD link type set in the ECU
    std::function<void(const QString&)> VisualDati_ComTrovata;    // OBD protocol found
    std::function<void(bool)> VisualDati_AbilitoBoxOBD;
    std::function<void(bool)> VisualDati_RichiestaOBD;            // the OBD link-status poll on or off
    // Pointer back to the default and the open window of the family enabled.
    std::function<void()> VisualDati_RilascioPagina;
    // The recording label after a write of the acquisition file: the file's
    // name (errore 0) or the file-error number's text.
    std::function<void(int16_t errore)> VisualDati_EsitoRegistrazione;

    // ---- Live records of pages built later ----
    // T_Giri (13): cylinders, firing-order text ("" when not sent) and mode (-1 not sent).
    std::function<void(int16_t cilindri, const QString& sequenza, int16_t modo)> T_Giri_RecordLive;
    // T_Impianto (10): blocco 1 lock the page, 0 unlock it, -1 no change.
    std::function<void(int16_t blocco)> T_Impianto_RecordLive;
    std::function<void()> T_MAP_RecordLive;       // T_MAP (11)
    std::function<void()> T_PressBenz_RecordLive; // T_PressBenz (12)
    // T_Lambda (14): rpm and probe captions; the probe self-calibration step and its chart.
    std::function<void()> T_Lambda_RecordLive;
    // ECU status words read on these pages.
    std::function<void()> Serbatoio_StatoCentralina;       // tank (3): acquisition buttons enabled
    std::function<void()> SalvaCDX_StatoCentralina;        // save page (21): form and buttons enabled
    std::function<void()> Commutazione_AggiornoCommutatore; // changeover (17): its switch picture
    // Actuator test (7): shapes and switch picture; true when BoxAttuatori(0) is enabled.
    std::function<bool()> TestAttuatori_StatoCentralina;

    // ---- InizioTunnel (page 24) ----
    std::function<void(const QString&)> InizioTunnel_Segnalazione;
    std::function<void(const QString&)> InizioTunnel_Segnalazione1;
    // BarraLettura gets the maximum; with `mostra` also visible, enabled and at 0.
    std::function<void(int16_t massimo, bool mostra)> InizioTunnel_BarraLettura;
    std::function<void()> InizioTunnel_DisabilitoInviaTar;
    std::function<void(int16_t valore)> InizioTunnel_ValoreBarra;  // BarraLettura's value
    std::function<void()> InizioTunnel_Scarico;                    // the page unloaded

    // ---- LeggoCdx (memory-read page, over the menu) ----
    std::function<void(int16_t valore)> LeggoCdx_ValoreBarra;  // BarraLettura's value
    std::function<void()> LeggoCdx_Scarico;                    // unloaded, its instance dropped

    // ---- UpLoad (page 30) ----
    // BarraPercentuale gets the maximum; with `mostra` also visible, enabled and at 0.
    std::function<void(int16_t massimo, bool mostra)> UpLoad_BarraPercentuale;
    std::function<void(int16_t valore)> UpLoad_ValoreBarra;    // BarraPercentuale's value
    std::function<void(const QString&)> UpLoad_Segnalazione1;
    std::function<void()> UpLoad_AvvioConverto;                // its timer Converto started

    // ---- Services of the service reply handlers ----
    // Navigation: the window of that name (any case) enabled or disabled when
    // it is loaded; ChiudoPagina with it; the main menu's end of the program
    // (trace closed, windows unloaded, TerminoProgramma).
    std::function<void(const QString& finestra, bool abilitata)> AbilitoPagina;
    std::function<void(const QString& finestra, bool guidato)> ChiudoPaginaDi;
    std::function<void()> FineProgramma;
    // ECU software and calibration files: the programming file closed when open.
    std::function<void()> Programmazione_ChiudoFile;
    // Negative replies: a check result other than 0x00 under `codice`; the
    // continuation gave up re-asking the seed under `codice` (as 7F 27 22).
    std::function<void(int16_t codice)> RispostaNegativa_ControlloRifiutato;
    std::function<void(int16_t codice)> RispostaNegativa_SemeNegato;
    // Page services and page models.
    std::function<void()> ApplicoCaratteristicheCentralina;
    std::function<void(const QString& codiceHardware)> AggiornoPaginaImpianto;
    std::function<void(int16_t stato)> ImpostoStatoPaginaGiri;
    std::function<void(bool invio)> InterrompoAutomappatura;
    std::function<void(bool invio)> FermoRegolazioneMinimo;
    // TaraturaA: BarraPercentuale enabled and shown (or not); SegnalazioneCar;
    // ProgrammaC enabled and shown (or not); focus to AnnullaCar, to Esci.
    std::function<void(bool mostra)> TaraturaA_BarraPercentuale;
    std::function<void(int16_t valore)> TaraturaA_ValoreBarra;  // its value
    std::function<void(const QString&)> TaraturaA_SegnalazioneCar;
    std::function<void(bool mostra)> TaraturaA_ProgrammaC;
    std::function<void()> TaraturaA_FuocoAnnullaCar;
    std::function<void()> TaraturaA_FuocoEsci;
    // SalvaCDX: CancellaErrori checked (empty: false); BarraPercentuale
    // enabled and shown (or not); Esci enabled.
    std::function<bool()> SalvaCDX_CancellaErrori;
    std::function<void(bool mostra)> SalvaCDX_BarraPercentuale;
    std::function<void(int16_t valore)> SalvaCDX_ValoreBarra;  // its value
    std::function<void()> SalvaCDX_AbilitoEsci;
    // InizioTunnel: BarraLettura hidden and disabled.
    std::function<void()> InizioTunnel_NascondoBarraLettura;
    // T_Giri: Avanzate enabled. ModiLight: every frame of BoxTar enabled.
    std::function<void()> T_Giri_AbilitoAvanzate;
    std::function<void()> ModiLight_AbilitoBoxTar;

    // ---- Pages: placing, background and a fresh kept instance ----
    // A page placed over the main window's client area, `riduzione` twips shorter.
    std::function<void(forms::Form& pagina, int32_t riduzione)> PosizionoPagina;
    std::function<void(forms::Image& immagine)> ImpostoSfondo;
    // A fresh instance of the window kept (the old one dropped) and loaded.
    std::function<forms::Form&(std::unique_ptr<forms::Form>)> TengoNuovaIstanza;

    // ---- Negative replies: the pages' own controls in a restore ----
    // Each is called by the negative-reply handler once it has restored what
    // the pages share (sequences, codes, reset, enabling, closing), with the
    // request code and the row's page text (empty when the row has none).
    // Filled by each page's owner; empty: nothing more is restored.
    std::function<void(int16_t codice, const QString& testo)> RispostaNegativa_DatiLive;     // 200, 1300-1350
    std::function<void(int16_t codice, const QString& testo)> RispostaNegativa_Deformazione; // 230-239: Cartelle, AbilDef, SondaInMem off; Segnalazione
    std::function<void(int16_t codice, const QString& testo)> RispostaNegativa_T_Lambda;     // 250-259: Esci
    std::function<void(int16_t codice, const QString& testo)> RispostaNegativa_ModiLight;    // 280-289: Segnalazione
    std::function<void(int16_t codice, const QString& testo)> RispostaNegativa_T_TPS;        // 290-299: Esci
    std::function<void(int16_t codice, const QString& testo)> RispostaNegativa_T_Impianto;   // 420-459: BoxImpianto, Esci
    std::function<void(int16_t codice, const QString& testo)> RispostaNegativa_T_Giri;       // 520-529: Esci, AbilSensGiri
    // 600-699: IndietroTar, EsciF, SalvaF shown and AvantiTar hidden when guided, else Esci enabled.
    std::function<void(int16_t codice, const QString& testo)> RispostaNegativa_SalvaCDX;
    std::function<void(int16_t codice, const QString& testo)> RispostaNegativa_InizioTunnel; // 800-899: EsciTar
    std::function<void(int16_t codice, const QString& testo)> RispostaNegativa_UpLoad;       // 900-949: BarraPercentuale off
    // 1400-1499: the requested-PID tables and counts zeroed, BoxParOBD and BoxM6 disabled.
    std::function<void(int16_t codice, const QString& testo)> RispostaNegativa_T_ParOBD;
    // A code no row covers (550, 750, ...): the open page's own restore.
    std::function<void(int16_t codice, const QString& testo)> RispostaNegativa_AltroCodice;

    // ---- Diagnostics page (the trouble-code replies) ----
    // ContestoAss and GuidaDiagnosi of Diagnostica; its Segnalazione1.
    std::function<void(const QString& contesto, const QString& guida)> Diagnostica_TestiErrore;
    std::function<void(const QString&)> Diagnostica_Segnalazione1;
    // MappaErrori has more rows than fixed rows: it takes the focus.
    std::function<void()> Diagnostica_FuocoMappaErrori;
    // MappaErrori back to its heading row; ContestoAss, GuidaDiagnosi and NErrori emptied.
    std::function<void()> Diagnostica_SvuotoErrori;
    std::function<void(bool)> Diagnostica_Cancella;            // button Cancella enabled
    std::function<void(bool)> Diagnostica_BloccoDiagnosi;      // button cmdBloccoDiagnosi enabled
    // The list entry's name, error type, state and colours into TestiErroreCorrente
    // (LeggoTestiErrore); empty: blank texts.
    std::function<void(int indice)> LeggoTestiErrore;
    // The guidance text of a code and its status byte (LeggoDescrizioneErrore); empty: "".
    std::function<QString(const QString& codice, uint8_t stato)> LeggoDescrizioneErrore;

    // ---- TestAttuatori (page 7) ----
    // The index of the checked TestAttua option (-1 none; empty: -1).
    std::function<int16_t()> TestAttuatori_TestScelto;
    std::function<void(const QString&)> TestAttuatori_Segnalazione;
    std::function<void(const QString&)> TestAttuatori_StatoComm;
    // Running: StartStop(0) off, StartStop(1) on, BoxAttuatori(0) off; or idle (the reverse).
    std::function<void(bool inCorso)> TestAttuatori_Comandi;
    // ---- T_Giri ----
    // After a read of block 0xC8: the page's RPM-signal check (the ECU without
    // an RPM input), then its type lists filled and the page refreshed.
    std::function<void()> T_Giri_ControlloSegnale;
    std::function<void()> T_Giri_FineLettura;
    // The RPM-signal diagnosis switched off in an open working image (empty: false).
    std::function<bool(FileImmagine& immagine)> DisabilitoDiagnosiGiri;

    // ---- T_Impianto (page 10) and the guided steps ----
    // The step placeholders "xx" and "yy" of a guided page's text replaced;
    // empty: the text unchanged.
    std::function<QString(const QString& testo)> SostituiscoSegnapostiPasso;

    // ---- T_MAP (11) and T_PressBenz (12) ----
    // The open page shows its model again (AggiornoPaginaMAP / AggiornoPaginaPressBenz).
    std::function<void()> T_MAP_AggiornoPagina;
    std::function<void()> T_PressBenz_AggiornoPagina;
    // ---- T_Lambda (14) and the probe block 0xBA ----
    // The end of the page's probe reads: the page refreshed for SondaCorrente;
    // in the guided session EnableTaratura after it.
    std::function<void()> T_Lambda_FineLetture;
    std::function<void()> T_Lambda_EnableTaratura;
    // A probe block read by the deformation page (code 231) or the transients
    // page (code 300), the model already filled; empty: the reply is left to
    // its time-out and the model is not touched.
    std::function<void()> Deformazione_BloccoSonda;
    std::function<void()> TranRil_BloccoSonda;
    // The diagnosis of probe 0 / 1 switched off in the open working image.
    std::function<bool(FileImmagine& immagine, int16_t sonda)> DisabilitoDiagnosiSonda;
};

// The one record, filled at registration.
RecordServizi& Servizi();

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
