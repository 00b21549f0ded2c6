// The lost-reply rows of the OBD set-up, programming, upload and recording
// pages: what each does whatever the code, and what it does for its own codes.
#include "pages/programming/BancoProgrammazione.h"

#include "base/Lingua.h"
#include "base/Stato.h"
#include "link/Principale.h"
#include "link/Registro.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "obd/Stato.h"
#include "pages/livedata/Registrazione.h"
#include "pages/obd/Registrazione.h"
#include "pages/obd/T_ParOBD.h"
#include "pages/livedata/ImpReg.h"
#include "pages/livedata/Memorf.h"
#include "pages/livedata/VisualDati.h"
#include "pages/programming/Registrazione.h"
#include "platform/forms/Units.h"
#include "pages/programming/TaraturaA.h"
#include "pages/programming/UpLoad.h"
#include "shell/Finestre.h"
#include "shell/Stato.h"

namespace cadrix::test {
namespace {

// Opens each page in turn, puts its state and the awaited code in place by hand, then runs the
// page's time-out row directly, so no reply has to be lost on the line. The form is disabled
// beforehand and must come out enabled, whatever the code; the case's own checks follow. Link
// state, active page and page instances are globals shared by all the cases, so each round starts
// from an idle link and ends by unloading the pages.
class RigheTimeOut : public BancoProgrammazione {
protected:
    void TearDown() override {
        // Before the base class tears down what the pages may still use.
        RilascioIstanze();
        Giro();
        BancoProgrammazione::TearDown();
    }
};

TEST_F(RigheTimeOut, EachPageDoesWhatItsRowAlwaysDoes) {
    Collego("S&R");
    m().Show();
    // Read from the language table, so the check holds in whichever language is loaded.
    const QString rosso = LeggoTestoLingua(QStringLiteral("SEGNALAZIONI"), QStringLiteral("SEGNALAZIONE_7"));
    // Opens VisualDati first and the named page over it. The inner lambda copies the pointer, not
    // the text, so the name must outlive the case table.
    auto sopraVisualDati = [](const char* nome) {
        return [nome]() -> forms::Form* {
            Servizi().AproFinestra(QString::fromLatin1(kFinestraVisualDati));
            Servizi().AproFinestra(QLatin1String(nome));
            return forms::FindLoadedForm<forms::Form>(QLatin1String(nome));
        };
    };
    auto pagina = [](const char* nome) {
        return [nome]() -> forms::Form* {
            Servizi().AproFinestra(QLatin1String(nome));
            return forms::FindLoadedForm<forms::Form>(QLatin1String(nome));
        };
    };
    // prima runs once the page is open, dopo after its row; codice goes into CodiceAtteso, where
    // -1 means no reply is awaited.
    struct Caso {
        const char* nome;
        std::function<forms::Form*()> apro;
        int16_t codice;
        std::function<void()> prima;
        std::function<void(forms::Form&)> dopo;
    };
    const std::vector<Caso> casi = {
        {"T_ParOBD with a link-keeping code", pagina(kFinestraT_ParOBD), -1,
         [] {
             // Each list gets its own slot and count (slot 0 with 1, slot 1 with 2, slot 2 with
             // 3), so a row that skips one list, or resets only the counts, fails.
             PIDRichiestiLetti.PID[0] = 0x0C;
             PIDRichiestiLetti.Numero = 1;
             PIDRichiestiVisualizzazione.PID[1] = 0x05;
             PIDRichiestiVisualizzazione.Numero = 2;
             PIDRichiestiProposti.PID[2] = 0x0D;
             PIDRichiestiProposti.Numero = 3;
             if (T_ParOBD* p = PaginaParOBD()) p->BoxParOBD.SetEnabled(true);
         },
         [](forms::Form&) {
             for (const ListaPID* l : {&PIDRichiestiLetti, &PIDRichiestiVisualizzazione, &PIDRichiestiProposti}) {
                 EXPECT_EQ(l->Numero, 0);
                 // Against a default list: the whole table is compared, not just the slot filled
                 // above.
                 EXPECT_EQ(l->PID, ListaPID{}.PID);
             }
             ASSERT_NE(PaginaParOBD(), nullptr);
             EXPECT_FALSE(PaginaParOBD()->BoxParOBD.Enabled());
         }},
        {"TaraturaA with a code outside its flows", pagina(kFinestraTaraturaA), -1, [] {}, [](forms::Form&) {}},
        {"UpLoad with its read's code", pagina(kFinestraUpLoad), 900,
         [] {
             UpLoad* p = PaginaUpLoad();
             ASSERT_NE(p, nullptr);
             p->BarraPercentuale.SetEnabled(true);
             p->BarraPercentuale.SetVisible(true);
             p->Segnalazione1.SetCaption(QStringLiteral("reading"));
             // The same 900 as the case's code, so the awaited reply belongs to this sequence;
             // afterwards both index and slot must read -1.
             SequenzaScrittura.Codici[0] = 900;
             SequenzaScrittura.Indice = 0;
         },
         [](forms::Form&) {
             UpLoad* p = PaginaUpLoad();
             ASSERT_NE(p, nullptr);
             // Only the start is compared; the row may add text after it.
             EXPECT_TRUE(p->Segnalazione1.Caption().startsWith(LeggoTestoLingua(QString::fromLatin1(kFinestraUpLoad), QStringLiteral("SEGNALAZIONE1.3"))))
                 << p->Segnalazione1.Caption().toStdString();
             EXPECT_EQ(SequenzaScrittura.Indice, -1);
             EXPECT_EQ(SequenzaScrittura.Codici[0], -1);
             EXPECT_FALSE(p->BarraPercentuale.Visible() || p->BarraPercentuale.Enabled());
             EXPECT_TRUE(p->Salva.HasFocus());
         }},
        {"UpLoad with another code", pagina(kFinestraUpLoad), -1, [] {}, [](forms::Form&) {}},
        {kFinestraMemorf, sopraVisualDati(kFinestraMemorf), -1, [] {}, [&](forms::Form&) {
             EXPECT_EQ(m().Segnalazione.Caption(), rosso);
             EXPECT_EQ(m().Segnalazione.ForeColor(), forms::vbRed);
         }},
        {kFinestraImpReg, sopraVisualDati(kFinestraImpReg), -1, [] {}, [&](forms::Form&) {
             EXPECT_EQ(m().Segnalazione.Caption(), rosso);
             EXPECT_EQ(m().Segnalazione.ForeColor(), forms::vbRed);
         }},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // The previous row may have touched the link: wait until it is up, free to send and
        // awaiting nothing.
        ASSERT_TRUE(Scorro([] { return CollegamentoAttivo && PossoInviare && CodiceAtteso == -1; }, 8000));
        // With this timer stopped, no periodic send can replace the code set below before the row
        // runs.
        m().InvioMessaggio.SetEnabled(false);
        forms::Form* f = c.apro();
        ASSERT_NE(f, nullptr);
        Giro();
        // After Giro, so that work left over from opening the page cannot overwrite these values.
        c.prima();
        // A blue text no row is expected to write: the red line checked later can then come only
        // from the row.
        m().Segnalazione.SetCaption(QStringLiteral("linked"));
        m().Segnalazione.SetForeColor(forms::vbBlue);
        f->SetEnabled(false);
        CodiceAtteso = c.codice;
        // The open page's row, as the lost-reply handler runs it.
        const RigaTimeOut riga = RigaTimeOutPagina(PaginaAttiva);
        ASSERT_TRUE(riga);
        ContestoTimeOut contesto;
        riga(contesto);
        EXPECT_TRUE(f->Enabled());
        c.dopo(*f);
        CodiceAtteso = -1;
        ModoGuidato = false;
        Servizi().ChiudoPagina(false);
        // The two pages opened over VisualDati are unloaded before it; those not loaded are
        // skipped.
        for (const char* n : {kFinestraMemorf, kFinestraImpReg, kFinestraVisualDati, kFinestraT_ParOBD, kFinestraTaraturaA, kFinestraUpLoad})
            if (forms::Form* a = forms::FindLoadedForm<forms::Form>(QLatin1String(n))) forms::Unload(*a);
        RilascioIstanze();
        Giro();
        m().InvioMessaggio.SetEnabled(true);
    }
}

}  // namespace
}  // namespace cadrix::test
