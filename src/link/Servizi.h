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

    // ---- Services of the service reply handlers ----
    // Navigation: the window of that name (any case) enabled or disabled when
    // it is loaded; ChiudoPagina with it; the main menu's end of the program
    // (trace closed, windows unloaded, TerminoProgramma).
    Slot<void(const QString& finestra, bool abilitata)> AbilitoPagina{"AbilitoPagina"};
    Slot<void(const QString& finestra, bool guidato)> ChiudoPaginaDi{"ChiudoPaginaDi"};
    Slot<void()> FineProgramma{"FineProgramma"};
    // A flow stopped on a failed or refused reply: what it holds open (the
    // programming file being sent) is closed.
    Slot<void()> FlussoInterrotto{"FlussoInterrotto"};
    // A check result other than 0x00 under `codice`: its final refusal; the
    // continuation gave up re-asking the seed under `codice` (as 7F 27 22).
    Slot<void(int16_t codice)> ControlloRifiutato{"ControlloRifiutato"};
    Slot<void(int16_t codice)> SemeNegato{"SemeNegato"};

    // ---- Pages: placing, background and a fresh kept instance ----
    // A page placed over the main window's client area, `riduzione` twips shorter.
    Slot<void(forms::Form& pagina, int32_t riduzione)> PosizionoPagina{"PosizionoPagina"};
    Slot<void(forms::Image& immagine)> ImpostoSfondo{"ImpostoSfondo"};
    // A fresh instance of the window kept (the old one dropped) and loaded.
    Slot<forms::Form&(std::unique_ptr<forms::Form>)> TengoNuovaIstanza{"TengoNuovaIstanza"};

    // ---- Diagnosis switches of the working image ----
    // The RPM-signal diagnosis, or that of probe 0 / 1, switched off in an open
    // working image (empty: false).
    Slot<bool(FileImmagine& immagine)> DisabilitoDiagnosiGiri{"DisabilitoDiagnosiGiri"};
    Slot<bool(FileImmagine& immagine, int16_t sonda)> DisabilitoDiagnosiSonda{"DisabilitoDiagnosiSonda"};

    // ---- The guided steps ----
    // The step placeholders "xx" and "yy" of a guided page's text replaced;
    // empty: the text unchanged.
    Slot<QString(const QString& testo)> SostituiscoSegnapostiPasso{"SostituiscoSegnapostiPasso"};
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
