// Services of the main menu, of the diagnostic model and of the pages that
// the identification and the session continuation call. Each one is empty
// until the subsystem that owns the window or procedure sets it (when its
// module starts or its window loads); an empty service does nothing, and one
// with a result gives the default stated beside it.
#pragma once
#include <QString>
#include <cstdint>
#include <functional>

namespace cadrix {

struct RecordServiziPagine {
    // ---- Main menu SeqFasato and page navigation ----
    std::function<void()> DisegnoFunzioni;            // redraws the function keys
    std::function<void()> RiempioOpzioni;             // redraws the option keys
    std::function<void(int16_t)> EvidenzioFunzione;   // draws a function key as selected
    std::function<void(int16_t)> EvidenzioOpzione;    // draws an option key as selected
    std::function<void()> MostroLogoMenu;             // Logo of SeqFasato enabled and shown
    std::function<void(bool guidato)> ChiudoPagina;
    std::function<void()> CancelloFileTemporanei;
    std::function<void()> AbilitoFunzioni;            // the menu set up for offline work

    // ---- Diagnostic model ----
    std::function<bool(int16_t versione)> CostruiscoTabellaCodici;  // empty: false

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

    // ---- InizioTunnel (page 24) ----
    std::function<void(const QString&)> InizioTunnel_Segnalazione;
    std::function<void(const QString&)> InizioTunnel_Segnalazione1;
    // BarraLettura gets the maximum; with `mostra` also visible, enabled and at 0.
    std::function<void(int16_t massimo, bool mostra)> InizioTunnel_BarraLettura;
    std::function<void()> InizioTunnel_DisabilitoInviaTar;
};

inline RecordServiziPagine ServiziPagine;

// Calls a service when it is set.
template <class F, class... A>
void Servizio(const F& f, A&&... argomenti) {
    if (f) f(std::forward<A>(argomenti)...);
}

}  // namespace cadrix
