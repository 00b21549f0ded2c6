// The guided session from the menu to its end page with the test ECU's
// demonstration files, on an ECU set up as the test ECU's executable starts:
// the start calibration programmed, every step gone through as the
// technician does, the automatic calibration with the engine's own three
// accelerations.
#include "support/app/BancoPaginaImpianto.h"

#include "base/Stato.h"
#include "calibration/Stato.h"
#include "campione/CampioneEOBD.h"
#include "ecusim/Automappatura.h"
#include "ecusim/Demo.h"
#include "ecusim/Download.h"
#include "ecusim/Iniettori.h"
#include "ecusim/Lambda.h"
#include "ecusim/Memory.h"
#include "ecusim/SegnaleGiri.h"
#include "ecusim/Sensori.h"
#include "ecusim/TabellaCentraline.h"
#include "ecusim/Transitori.h"
#include "link/Stato.h"
#include "obd/TabellaPID.h"
#include "pages/autocal/Automappatura.h"
#include "pages/autocal/T_TPS.h"
#include "pages/guided/FineTunnel.h"
#include "pages/guided/InizioTunnel.h"
#include "pages/guided/PaginaSensore.h"
#include "pages/guided/T_Giri.h"
#include "pages/guided/T_Impianto.h"
#include "pages/programming/SalvaCDX.h"
#include "platform/forms/Beep.h"
#include "platform/forms/Keys.h"
#include "shell/PassiGuidati.h"
#include "shell/SceltaOpzioni.h"
#include "shell/Stato.h"

#include <QFile>
#include <string>

namespace cadrix::test {
namespace {

// Walks a guided session on the simulated ECU from the menu option to the end page, one step page
// at a time. SetUp writes the data files and then builds the ECU piece by piece, since later
// pieces take objects returned by earlier ones. The test acts on whichever page is open and hands
// control to Corro, which moves the clock, sends and fires time-outs until a condition holds. The
// open page, the step code and the link state are globals of the program that these conditions
// read directly. Libera is the idle state awaited before many of the clicks, and Detto puts the
// same state into failure messages.
class SessioneGuidata : public BancoPaginaImpianto {
protected:
    void SetUp() override {
        BancoPaginaImpianto::SetUp();
        QString perche;
        // Zero is accepted from this fill, while the EOBD import below must report more than zero.
        // A fatal failure in SetUp keeps the test body from running.
        ASSERT_GE(ecusim::FillEcuTable(folder.path(), NomeDatabaseSensori, &perche), 0) << perche.toStdString();
        ASSERT_TRUE(ecusim::WriteDemoFiles(folder.path(), NomeIniProdotti, &perche)) << perche.toStdString();
        ASSERT_GT(campione::CreoDatabaseEOBDCampione(QStringLiteral(CADRIX_DATI_DIR "/CAMPIONE_EOBD"), folder.path(),
                                                     NomeDatabaseEOBD, &perche),
                  0)
            << perche.toStdString();
        CostruiscoTabellaPID();
        // The ECU as the executable starts it.
        const ecusim::SampleEcu* c = ecusim::SampleOf(QStringLiteral("S&R"));
        ASSERT_NE(c, nullptr);
        ecusim::UseSample(ecu, *c);
        // The access object goes on into InstallDownload, so it has to exist before the download
        // is installed.
        accesso = ecusim::InstallSecurityAccess(ecu, c->family);
        download = ecusim::InstallDownload(ecu, accesso);
        ecusim::FillSample(ecu.memory());
        ecusim::UseInstallation(ecu, *c);
        ecusim::UseLambdaProbes(ecu, ecusim::HasLambda(*c, 0), ecusim::HasLambda(*c, 1));
        // The engine returned here is passed to the injectors, the transients and the mapping,
        // which fixes its place before them.
        motore = ecusim::InstallLiveData(ecu, {});
        // Words are numbered from 1 and take two bytes each: number 149 is at 0xE0000 + 2 * 148 =
        // 0xE0128. The zeroing follows FillSample and UseInstallation, so it wins over whatever
        // they put in these words.
        for (int r : {149, 150, 151, 406, 407, 408, 409, 410, 411, 412, 413, 414, 415})
            ecu.memory().setWord(0xE0000 + 2 * uint32_t(r - 1), 0);
        ecusim::InstallPressureSensors(ecu);
        ecusim::InstallInjectors(ecu, motore, {ecusim::InstallationOf(*c).cilindri, 3});
        ecusim::InstallTransients(ecu, motore);
        mappa = std::make_shared<ecusim::Mapping>();
        // The options are filled in before InstallMapping receives the object. The fixture keeps
        // its own pointer, through which the test later reads the count of accelerations.
        mappa->options.accelerateEvery = 5;
        ecusim::InstallMapping(ecu, motore, mappa);
        ecusim::UseRpmSignal(ecu, *c);
        ImpostoDescrittoriModelli();
    }
    // Ticks with the clock moved 125 ms each, the save page's programming
    // timer fired when it runs, until `fatto` or `secondi` of clock.
    // A reply time-out fires once its interval has passed on the clock with
    // nothing new on the line, as it does on its own in real time.
    bool Corro(const std::function<bool()>& fatto, double secondi) {
        // Counts the turns in a row in which the reply time-out was armed and no new request
        // reached the ECU.
        int fermo = 0;
        size_t richieste = ecu.requests().size();
        // Eight turns of 125 ms make one second, so 20 seconds are at most 160 turns. The
        // condition is tested before each turn: if it already holds, the clock does not move.
        for (int i = 0; i < int(secondi * 8) && !fatto(); ++i) {
            clock::Advance(125000);
            if (SalvaCDX* s = PaginaSalvaCDX(); s && s->PossoProg.Enabled()) s->PossoProg.Fire();
            Invio();
            Giro(4);
            // A new request or a disarmed time-out puts the count back to zero, so waits for
            // different requests are not added together.
            fermo = m().TimeOutReq.Enabled() && ecu.requests().size() == richieste ? fermo + 1 : 0;
            richieste = ecu.requests().size();
            // An interval of 2000 ms is reached after 16 turns, one of 200 ms after 2. The floor
            // of 125 matters for an interval of zero: without it a count of zero would pass the
            // test and fire a time-out that is not armed.
            if (fermo * 125 >= std::max<int32_t>(m().TimeOutReq.Interval(), 125)) {
                TimeOut();
                fermo = 0;
            }
        }
        // Asked once more, so that a condition met in the very last turn still counts as success.
        return fatto();
    }
    // All three are needed: no reply is awaited, sending is allowed and the link is up. Sending
    // can be allowed while the link is still being set up.
    static bool Libera() { return CodiceAtteso == -1 && PossoInviare && CollegamentoAttivo; }
    // What the open page says, for a failure's message.
    static std::string Detto() {
        return Pagina() + " (awaiting " + std::to_string(CodiceAtteso) + ", read " +
               std::to_string(SequenzaLettura.Indice) + (PossoInviare ? ", free" : "") +
               (CollegamentoAttivo ? ", linked" : "") + ", step " + std::to_string(PassoGuidato) + " code " +
               std::to_string(CodicePaginaPasso) + ")";
    }
    // The first page found open gives its own texts. Pages without a branch here, such as the two
    // pressure-sensor ones, are told by page number and step.
    static std::string Pagina() {
        if (InizioTunnel* p = PaginaInizioTunnel()) return "start: " + p->Segnalazione.Caption().toStdString();
        if (T_Impianto* p = PaginaT_Impianto()) return "installation: " + p->Segnalazione.Caption().toStdString();
        if (T_Giri* p = PaginaT_Giri())
            return "rpm: " + p->Segnalazione.Caption().toStdString() + " / " + p->SegnalazioneGiri0.Caption().toStdString() +
                   " / " + p->SegnalazioneGiri1.Caption().toStdString() + (p->AvantiTar.Enabled() ? " next" : "");
        if (T_TPS* p = PaginaT_TPS()) return "autocal: " + p->Msg_TPS.Caption().toStdString();
        if (SalvaCDX* p = PaginaSalvaCDX())
            return "save: " + p->Segnalazione.Caption().toStdString() + " / " + p->Segnalazione1.Caption().toStdString();
        return "page " + std::to_string(int(PaginaAttiva)) + " step " + std::to_string(PassoGuidato);
    }

    // Kept for the whole test: the body reads the download's fault report and the mapping's
    // acceleration count after the program has used them.
    std::shared_ptr<ecusim::SecurityAccess> accesso;
    std::shared_ptr<ecusim::Download> download;
    std::shared_ptr<ecusim::Mapping> mappa;
};

TEST_F(SessioneGuidata, TheDemoFilesRunToTheEndPage) {
    ASSERT_TRUE(Collego(kProgrammazione));
    ScelgoOpzione(kOpzioneGuidata);
    InizioTunnel* inizio = PaginaInizioTunnel();
    ASSERT_NE(inizio, nullptr);
    ASSERT_TRUE(Corro([inizio] { return Libera() && inizio->InviaTar.Enabled(); }, 20)) << Detto();
    // Index 0 is LPG, which is why the saved calibration is looked for under USER_MAPS/LPG at the
    // end.
    inizio->GPLMetano[0].SetValue(true);
    inizio->InviaTar.Click();
    // The limit is 600 seconds of simulated clock, 4800 turns, and not real waiting time.
    ASSERT_TRUE(Corro([] { return PaginaT_Impianto() != nullptr; }, 600)) << Detto();
    EXPECT_FALSE(download->badLine) << download->fault.toStdString();
    // The ECU runs the start calibration's installation.
    EXPECT_EQ(ecu.memory().word(0xE0000 + 2 * (312 - 1)), ecusim::InstallationOf(*ecusim::SampleOf(QStringLiteral("S&R"))).tb0);

    bool primoSalvataggio = true;
    std::vector<int> passi;
    // Five steps are expected. The bound of 12 ends a session that goes round in circles, and the
    // null check after the loop then reports it.
    for (int giro = 0; giro < 12 && !PaginaFineTunnel(); ++giro) {
        SCOPED_TRACE(Detto());
        passi.push_back(CodicePaginaPasso);
        const int codice = CodicePaginaPasso;
        // The step code is compared, not the page, because the save page serves two steps. A fall
        // back to the menu does not count as going on. The code is captured by value, as the
        // global changes under the wait.
        const auto avanti = [codice] { return CodicePaginaPasso != codice && PaginaAttiva != IdPagina::Menu; };
        if (T_Impianto* p = PaginaT_Impianto()) {
            ASSERT_TRUE(Corro([] { return Libera() && SequenzaLettura.Indice == -1; }, 30));
            // Entered forward, the engine is the technician's to give: Next first names the
            // first field left empty, and the text stays while the page polls on.
            p->AvantiTar.Click();
            // The condition is never true, so the full two seconds, 16 turns, go by and polling
            // has its chance to overwrite the message. The false result is expected and not
            // checked.
            Corro([] { return false; }, 2);
            EXPECT_TRUE(p->Segnalazione.Caption().startsWith(p->LTarImpianto[1].Caption().section(QLatin1Char(':'), 0, 0).trimmed()))
                << p->Segnalazione.Caption().toStdString();
            EXPECT_EQ(PaginaT_Impianto(), p);
            // The first entry of each list.
            for (forms::ComboBox* c : {&p->TurboAsp, &p->SensoriP1TGAS, &p->CadrixSemi, &p->NCilindri, &p->ListaIniettori,
                                       &p->ListaSensMAP, &p->ListaSensAcqua, &p->ListaCommutatori, &p->ListaGiri,
                                       &p->SegnaleLambda1, &p->SegnaleLambda2, &p->PressBenzina, &p->PWMPompa,
                                       &p->ComunicOBD, &p->Debimetro})
                if (c->Enabled() && c->ListIndex() < 0 && c->ListCount() > 0) c->SetListIndex(0);
            // A displacement already present is kept. LostFocus is called by hand so that the page
            // also runs its handling for leaving the field.
            if (p->Cilindrata.Text().trimmed().isEmpty()) {
                p->Cilindrata.SetText(QStringLiteral("1600"));
                p->Cilindrata.LostFocus();
            }
            p->AvantiTar.Click();
        } else if (T_Giri* p = PaginaT_Giri()) {
            // The signal measured and each panel confirmed, as the page asks.
            ASSERT_TRUE(Corro(Libera, 30));
            // Each round does at most one confirmation and then lets the line settle. It ends when
            // no panel is open, Next is enabled and sensor 1 is on; 40 rounds are the limit, and
            // the check after the loop catches a page that never gets there.
            for (int k = 0; k < 40 && (p->BoxTaratura.Visible() || !p->AvantiTar.Enabled() || !p->AbilSensGiri[1].Value());
                 ++k) {
                if (!p->BoxTaratura.Visible() && !p->AbilSensGiri[1].Value()) p->AbilSensGiri[1].SetValue(true);
                // The highest visible panel is confirmed first, one a round: with 2 and 0 showing,
                // 2 goes now and 0 is looked at again in the next round.
                for (int16_t b = 2; b >= 0; --b)
                    if (p->BoxTaratura.Visible() && p->BoxTGiri[b].Visible()) {
                        // Corro does not fire this page timer, so it is fired here before panel 0
                        // is confirmed.
                        if (b == 0) p->AttesaCalGiri.Fire();
                        p->TastoOKGiri[b].Click();
                        break;
                    }
                Corro(Libera, 5);
            }
            ASSERT_TRUE(p->AvantiTar.Enabled());
            p->AvantiTar.Click();
        } else if (PaginaSensore* p = PaginaMAP() ? PaginaMAP() : PaginaPressBenz()) {
            ASSERT_TRUE(Corro([p] { return Libera() && p->AvantiTar.Enabled(); }, 30));
            p->AvantiTar.Click();
        } else if (SalvaCDX* p = PaginaSalvaCDX()) {
            ASSERT_TRUE(Corro([p] { return p->SalvaF.Enabled(); }, 30));
            // The four names become the path checked at the end, DEMO/GUIDATA/SR/PROVA.FSR. The
            // second save types nothing and goes on with what the page shows.
            if (primoSalvataggio) {
                forms::TypeText(p->NomeMarca, QStringLiteral("DEMO"));
                forms::TypeText(p->NomeModello, QStringLiteral("GUIDATA"));
                forms::TypeText(p->NomeCentralina, QStringLiteral("SR"));
                forms::TypeText(p->NomeCdxMod, QStringLiteral("PROVA"));
                primoSalvataggio = false;
            }
            p->SalvaF_Click();
            // Programming advances through the timer that Corro fires in each turn, hence the long
            // limit. Next must be visible as well as enabled.
            ASSERT_TRUE(Corro([p] { return p->AvantiTar.Visible() && p->AvantiTar.Enabled(); }, 900));
            p->AvantiTar_Click();
        } else if (T_TPS* p = PaginaT_TPS()) {
            // The run starts by itself; the technician confirms the MAP sensor and goes on.
            ASSERT_TRUE(Corro([] { return CalibrazioneAutomatica == FaseCalibrazione::AttesaConsensoMAP ||
                                          CalibrazioneAutomatica == FaseCalibrazione::AttesaProseguo; }, 60));
            if (CalibrazioneAutomatica == FaseCalibrazione::AttesaConsensoMAP) {
                p->TastoOKMAP_Click();
                ASSERT_TRUE(Corro([] { return CalibrazioneAutomatica == FaseCalibrazione::AttesaProseguo; }, 10));
            }
            p->OkProseguo_Click();
            // A stopped calibration also ends the wait, so it fails at once in the checks below
            // instead of using up 900 seconds.
            ASSERT_TRUE(Corro([p] { return p->AvantiTar.Enabled() || CalibrazioneAutomatica == FaseCalibrazione::Fermata; },
                              900));
            ASSERT_EQ(mappa->accelerations, 3);
            ASSERT_TRUE(p->AvantiTar.Enabled());
            ASSERT_TRUE(Corro(Libera, 10));
            p->AvantiTar_Click();
        } else {
            FAIL() << "no step page";
        }
        ASSERT_TRUE(Corro(avanti, 60)) << Detto();
        // The new step code can come before the new page has finished its traffic. The end page is
        // accepted without the idle state, because the loop stops there and the wait for it
        // follows below.
        ASSERT_TRUE(Corro([] { return Libera() || PaginaFineTunnel(); }, 30));
    }
    FineTunnel* fine = PaginaFineTunnel();
    ASSERT_NE(fine, nullptr) << Detto();
    // The start page is not in the list, as it was left before the loop. Any extra, missing or
    // repeated step makes the comparison fail.
    EXPECT_EQ(passi, (std::vector<int>{kPassoImpianto, kPassoGiri, kPassoPrimoSalvataggio, kPassoTaratura,
                                       kPassoSecondoSalvataggio}));
    EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("USER_MAPS/LPG/DEMO/GUIDATA/SR/PROVA.FSR"))));
    ASSERT_TRUE(Corro([fine] { return fine->Enabled() && Libera(); }, 30));
    EXPECT_EQ(fine->Segnalazione.Caption(), LeggoTestoLingua(QLatin1String(kFinestraFineTunnel), QStringLiteral("SEGNALAZIONE.0")));
    ModoGuidato = false;
}

}  // namespace
}  // namespace cadrix::test
