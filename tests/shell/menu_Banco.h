// The main menu on a fresh program folder: the main window shown with the
// menu in it and laid out, every function and option of the menu table
// enabled and present, the standard message box answered by the test and
// the program's end recorded.
#pragma once
#include "app/Registrazione.h"
#include "link/Servizi.h"
#include "base/Edizione.h"
#include "base/Stato.h"
#include "link/Stato.h"
#include "pages/guided/Stato.h"
#include "programming/Stato.h"
#include "replies/Stato.h"
#include "platform/forms/Form.h"
#include "platform/forms/MsgBox.h"
#include "shell/Finestre.h"
#include "support/app/Finestre.h"
#include "shell/GestioneTasti.h"
#include "shell/MDISeqF.h"
#include "shell/Segnaposto.h"
#include "shell/SeqFasato.h"
#include "shell/Stato.h"
#include "shell/TastiMenu.h"
#include "support/ClockTest.h"
#include "support/app/ProgramFolder.h"

#include <gtest/gtest.h>

#include <QString>
#include <vector>

namespace cadrix::test {

// Every function and option enabled and present.
inline void TabellaMenuCompleta() {
    for (auto& f : TabellaMenu) {
        f.Abilitata = true;
        for (auto& o : f.Opzioni) o = {true, true};
    }
}

struct MessaggioMostrato {
    QString testo;
    int32_t pulsanti;
    QString titolo;
};

class MenuBanco : public ::testing::Test {
protected:
    explicit MenuBanco(const QString& edizione = QString()) : folder(edizione) {}

    void SetUp() override {
        forms::SetMsgBoxSeam([this](const QString& t, int32_t p, const QString& ti) {
            messaggi.push_back({t, p, ti});
            return risposta;
        });
        Servizi().TerminoProgramma = [this] { ++terminato; };
        TabellaMenuCompleta();
        ImpostoColoriTasti();
        ColoreSfondo = CalcoloColoreSfondo();
        RegistroModuli();
        FormMDISeqF().Show();
        forms::DoEvents();
        RidisegnoMenu();
    }

    void TearDown() override {
        ChiudoFinestreMenu();
    }

    SeqFasato& menu() {
        SeqFasato* m = MenuPrincipale();
        EXPECT_NE(m, nullptr);
        return *m;
    }

    // The look a key shows (0 normal, 1 pressed, 2 disabled, 3 highlighted), -1 none.
    static int aspetto(const forms::Image& tasto, bool principale) {
        SeqFasato* m = MenuPrincipale();
        if (!m) return -1;
        const forms::Image* modelli[2][4] = {
            {&m->TastoSecondario, &m->TastoSecondarioDown, &m->TastoSecondarioDisable, &m->TastoSecondarioSel},
            {&m->TastoMain, &m->TastoMainDown, &m->TastoMainDisable, &m->TastoMainSel}};
        for (int i = 0; i < 4; ++i)
            if (tasto.Picture().cacheKey() == modelli[principale][i]->Picture().cacheKey()) return i;
        return -1;
    }

    // The loaded window by name, or nullptr.
    static forms::Form* aperta(const char* nome) { return forms::FindForm(QLatin1String(nome)); }

    static QString labMenu() {
        auto* s = dynamic_cast<Segnaposto*>(aperta("SalvaCDX"));
        return s ? s->LabMenu.Caption() : QStringLiteral("<none>");
    }

    void collegato() {
        CollegamentoAttivo = true;
        IdentificazioneInAttesa = false;
    }

    ProgramFolder folder;
    FakeClock clock;
    std::vector<MessaggioMostrato> messaggi;
    int16_t risposta = forms::vbNo;
    int terminato = 0;
};

}  // namespace cadrix::test
