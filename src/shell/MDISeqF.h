// The main window: the MDI frame that hosts the main menu and every page,
// with the status bar, the serial control and the three link timers, and the
// shared pictures that other windows borrow.
#pragma once
#include "platform/forms/ControlArray.h"
#include "platform/forms/Image.h"
#include "platform/forms/Label.h"
#include "platform/forms/MDIForm.h"
#include "platform/forms/PictureBox.h"
#include "platform/forms/Timer.h"
#include "platform/serial/CommControl.h"

#include <QString>
#include <memory>

namespace cadrix {

struct ControlliPrincipale;

// The main window's size (pixels) every page is laid out for: its size when
// it is not maximised.
constexpr int kLarghezzaPagine = 800;
constexpr int kAltezzaPagine = 600;

class MDISeqF : public forms::MDIForm {
public:
    MDISeqF();
    ~MDISeqF() override;

    // Status bar at the foot: link state, ECU identification, diagnosis.
    forms::PictureBox BoxMessaggi{*this};
    forms::Label Segnalazione{BoxMessaggi};
    forms::Label Segnalazione1{BoxMessaggi};
    forms::Label SegnalazioneDiagnosi{BoxMessaggi};
    // The identification in its third of the bar while Segnalazione1 shows a
    // refusal or a page's warning in the row under the three.
    forms::Label SegnalazioneCentralina{BoxMessaggi};

    // The link's timers: send scheduler, reply time-out, restoring the
    // identification line after a temporary message.
    forms::Timer InvioMessaggio{*this, 50, false};
    forms::Timer TimeOutReq{*this, 1000, false};
    forms::Timer DurataNeg{*this, 5000, false};

    // The K-line port.
    CommControl Comunic;

    // Hidden holder of the shared pictures.
    forms::PictureBox Picture1{*this};
    forms::PictureBox Logo{Picture1};
    forms::Image SfondoFinestre{Picture1};
    forms::ControlArray<forms::Image> ImmaginiComm{Picture1, 8};

private:
    void MDIForm_Resize();

    std::unique_ptr<ControlliPrincipale> controlli_;
};

// The main window, built on first use.
MDISeqF& FormMDISeqF();
// Destroys the main window (at the end of the program, or between tests).
void RilascioMDISeqF();

// The main window's load handler: background, icon, menu position, the main
// menu, the frame-trace file number.
void CaricoFinestraPrincipale();

// Loads and shows the main window (start-up).
void MostroMDISeqF();

// The main window's title for the edition and the online or offline mode:
// the text of one key of section MDISEQF, the first match winning.
QString TitoloPrincipale();

// Lays the three status labels side by side across the status bar, each a
// third of its width less three times its left (the menu's layout step).
void DisponoSegnalazioni();

}  // namespace cadrix
