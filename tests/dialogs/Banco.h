// The main window with the main menu on a fresh program folder, for the
// dialogs that open from the menu: beeps and the program's end counted,
// the standard message box answered, the program clock on a fake.
#pragma once
#include "app/Registrazione.h"
#include "link/Servizi.h"
#include "base/Edizione.h"
#include "base/Lingua.h"
#include "base/Stato.h"
#include "link/Stato.h"
#include "platform/forms/Beep.h"
#include "platform/forms/Form.h"
#include "platform/forms/MsgBox.h"
#include "shell/Finestre.h"
#include "support/app/Finestre.h"
#include "shell/GestioneTasti.h"
#include "shell/MDISeqF.h"
#include "shell/SeqFasato.h"
#include "shell/Stato.h"
#include "shell/TastiMenu.h"
#include "support/ClockTest.h"
#include "support/app/ProgramFolder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>

namespace cadrix::test {

class Banco : public ::testing::Test {
protected:
    explicit Banco(const QString& edizione = QString()) : folder(edizione) {}

    void SetUp() override {
        forms::SetMsgBoxSeam([](const QString&, int32_t, const QString&) { return forms::vbOK; });
        Servizi().TerminoProgramma = [] {};
        for (auto& f : TabellaMenu) {
            f.Abilitata = true;
            for (auto& o : f.Opzioni) o = {true, true};
        }
        ImpostoColoriTasti();
        ColoreSfondo = CalcoloColoreSfondo();
        RegistroModuli();
        FormMDISeqF().Show();
        forms::DoEvents();
        RidisegnoMenu();
        beeps = forms::BeepCount();
    }

    void TearDown() override {
        forms::SetModalHook(nullptr);
        ChiudoFinestreMenu();
    }

    // Beeps since the test began.
    int64_t nuoviBeep() const { return forms::BeepCount() - beeps; }

    static forms::Form* aperta(const char* nome) { return forms::FindForm(QLatin1String(nome)); }

    // The menu opens the window as the utilities option does.
    template <class F>
    F& apro(void (*opener)(), const char* nome) {
        opener();
        ScaricoMenuPrincipale();
        auto* f = dynamic_cast<F*>(IstanzaTenuta(QLatin1String(nome)));
        EXPECT_NE(f, nullptr);
        return *f;
    }

    ProgramFolder folder;
    FakeClock clock;
    int64_t beeps = 0;
};

}  // namespace cadrix::test
