// Every page that reads the ECU's calibration words, opened after an Erase
// (its memory and blocks all 0xFFFF): the erased words say not available,
// going through their boxes changes nothing, and Esc with nothing touched
// asks nothing, writes nothing and closes the page.
#include "support/app/BancoPaginaImpianto.h"
#include "support/app/CambiPagine.h"

#include "base/Stato.h"
#include "calibration/ImmagineMappa.h"
#include "calibration/Stato.h"
#include "ecusim/Serbatoio.h"
#include "link/Scheduler.h"
#include "link/Stato.h"
#include "pages/guided/CambiamentiImpianto.h"
#include "pages/guided/Registrazione.h"
#include "pages/guided/T_Impianto.h"
#include "pages/tuning/Deformazione.h"
#include "pages/tuning/ModelloDeformazione.h"
#include "pages/tuning/ModelloVSR.h"
#include "pages/tuning/PagVSR.h"
#include "pages/tuning/Registrazione.h"
#include "pages/tuning/Serbatoio.h"
#include "platform/forms/Form.h"
#include "platform/forms/Grid.h"
#include "platform/forms/Keys.h"
#include "platform/forms/TextBox.h"
#include "shell/SceltaOpzioni.h"

#include <QFile>
#include <QStringList>
#include <cctype>
#include <functional>

namespace cadrix::test {
namespace {

// Opens tuning and installation pages on an erased simulated ECU, one test per row of kPagine, and
// checks that they show two dashes and write nothing. Each row's callbacks run in a fixed order:
// preparo, the erase, the opening of the page, mostrati, attraverso, mostrati again, then Esc. The
// erase has to follow preparo, because Cancello overwrites records that already exist. As mostrati
// runs twice, it must leave the page as it found it. Writes are judged from the simulator's
// request log, starting at a mark taken once the page has settled.
class PagineCancellate;

struct PaginaCancellata {
    const char* nome;
    // Used twice: to open the page through ScelgoOpzione and as the index into PagineModificate,
    // so it must be a valid index there.
    int16_t opzione;
    const char* finestra;
    const char* famiglia;
    // May be left empty, and the test then skips it. It runs once the ECU family is set and before
    // the erase.
    std::function<void(PagineCancellate&)> preparo;
    // The page read: its shown words that must say not available, each
    // named; and its boxes gone through as the technician tabs through them.
    std::function<QStringList(PagineCancellate&, forms::Form&)> mostrati;
    std::function<void(forms::Form&)> attraverso;
};

class PagineCancellate : public cambi::BancoCambi, public ::testing::WithParamInterface<const PaginaCancellata*> {
protected:
    // The ECU erased as the erase routine leaves it, and the image read from it.
    bool Cancello() {
        // Filling every byte with 0xFF makes each 16-bit word 0xFFFF, whatever its byte order.
        ecu.memory().write(ecu.memory().base(), QByteArray(int(ecu.memory().size()), char(0xFF)));
        // The records are set separately from the memory, so they need a fill of their own. Each
        // keeps its length, and one that is empty stays empty instead of becoming a block the ECU
        // did not have.
        for (uint8_t lid : {0xC5, 0xB4, 0xC6, 0xD0, 0xDB, 0xCC, 0xC8})
            if (!ecu.record(lid).isEmpty()) ecu.setRecord(lid, QByteArray(ecu.record(lid).size(), char(0xFF)));
        QFile f(PercorsoImmagineMappa());
        // A false return stops the test at its ASSERT, so that it does not go on with an image
        // left from before the erase.
        if (!f.open(QIODevice::WriteOnly)) return false;
        // The file is closed when f goes out of scope on return, so its contents are complete
        // before the test opens the page.
        f.write(ImmagineAttesa());
        return true;
    }
    // Gives, as upper-case hex, the 3B requests logged from index da on. Those starting 3B CE are
    // left out, so they do not count as writes here. With da equal to the log's size the result is
    // empty.
    std::vector<QByteArray> Scritte(size_t da) const {
        std::vector<QByteArray> r;
        for (size_t i = da; i < ecu.requests().size(); ++i) {
            const QByteArray& q = ecu.requests()[i].service;
            if (q.startsWith('\x3B') && !q.startsWith(QByteArray("\x3B\xCE", 2))) r.push_back(q.toHex().toUpper());
        }
        return r;
    }
};

QString testo(const forms::TextBox& t) { return t.Text().trimmed(); }

// The test parameters are pointers into this array, so its rows must outlive the test run.
const PaginaCancellata kPagine[] = {
    {"installation", kT_Impianto, kFinestraT_Impianto, "VLA", {},
     [](PagineCancellate&, forms::Form& f) {
         auto& p = cambi::come<T_Impianto>(f);
         // Checked on both calls of mostrati: the first shows that erased words alone are not a
         // change, the second that retyping the box's own text is not one either.
         EXPECT_FALSE(ControlloCambiamentiImpianto());
         return QStringList{testo(p.Cilindrata)};
     },
     [](forms::Form& f) { cambi::Digito(cambi::come<T_Impianto>(f).Cilindrata, cambi::come<T_Impianto>(f).Cilindrata.Text()); }},
    // A family without the pump PWM and second lambda: the erased word's bits stay as read.
    {"installation S&R", kT_Impianto, kFinestraT_Impianto, "S&R", {},
     [](PagineCancellate&, forms::Form& f) {
         auto& p = cambi::come<T_Impianto>(f);
         EXPECT_FALSE(ControlloCambiamentiImpianto());
         EXPECT_EQ(ConfigurazioneImpianto.Valore, ConfigurazioneImpianto.ValoreLetto);
         return QStringList{testo(p.Cilindrata)};
     },
     [](forms::Form& f) { cambi::Digito(cambi::come<T_Impianto>(f).Cilindrata, cambi::come<T_Impianto>(f).Cilindrata.Text()); }},
    {"tank", kSerbatoio, kFinestraSerbatoio, "VLA", [](PagineCancellate& b) { ecusim::InstallTank(b.Ecu(), {1200, 1300}); },
     [](PagineCancellate&, forms::Form& f) {
         auto& p = cambi::come<Serbatoio>(f);
         QStringList v;
         for (int16_t k = 0; k <= 6; ++k) v << testo(p.Livello[k]);
         // The thresholds in mV too.
         p.UniTar_Click(int16_t(p.UnitaSoglie == 0 ? 0 : 1));
         for (int16_t k = 2; k <= 6; ++k) v << testo(p.Livello[k]);
         p.UniTar_Click(int16_t(p.UnitaSoglie == 0 ? 0 : 1));
         return v;
     },
     [](forms::Form& f) {
         auto& p = cambi::come<Serbatoio>(f);
         for (int16_t k = 0; k <= 6; ++k) {
             // The handlers are called by hand in the order of a real focus change. Validate can
             // set annulla to keep the focus in the box, in which case no lost focus would follow,
             // hence the condition below.
             p.Livello_GotFocus(k);
             bool annulla = false;
             p.Livello_Validate(k, annulla);
             EXPECT_FALSE(annulla) << "the focus held in level " << k;
             if (!annulla) p.Livello_LostFocus(k);
         }
     }},
    {"VSR", kPagVSR, kFinestraPagVSR, "VLA", &cambi::PreparoVSR,
     [](PagineCancellate&, forms::Form& f) {
         auto& p = cambi::come<PagVSR>(f);
         EXPECT_FALSE(ControlloCambiamentiVSR());
         QStringList v{p.VettoreGiri.TextMatrix(0, 0).trimmed(), p.VettoreMAP.TextMatrix(0, 0).trimmed(),
                       p.TabPercPetrol.TextMatrix(0, 0).trimmed(), p.TabPercPetrol.TextMatrix(3, 7).trimmed()};
         // A hidden box shows the user nothing, so its text is not held to the two dashes.
         for (int16_t k = 0; k < 4; ++k)
             if (p.DatoVSRSempl[k].Visible()) v << testo(p.DatoVSRSempl[k]);
         return v;
     },
     [](forms::Form& f) {
         // (A click on a simplified box applies that mode: no going through.)
         auto& p = cambi::come<PagVSR>(f);
         // The cell is selected before the focus handler runs, so that the edit opened and left
         // below is at row 0, column 0.
         p.TabPercPetrol.SetRow(0);
         p.TabPercPetrol.SetCol(0);
         p.TabPercPetrol_GotFocus();
         p.ModificoParametriVSR();
         p.ModifVSR_LostFocus();
         p.VettoreGiri.SetCol(0);
         p.VettoreGiri_GotFocus();
         p.ModificoParametriGiri();
         p.ModifGiri_LostFocus();
         // The focus on, as the editor's lost focus leaves it.
         p.Esci.SetFocus();
     }},
    {"deformation", kDeformazione, kFinestraDeformazione, "VLA", &cambi::PreparoDeformazione,
     [](PagineCancellate& b, forms::Form& f) {
         auto& d = cambi::come<Deformazione>(f);
         d.SondaInMem[0].SetValue(true);
         // The probe selected above makes the page read its map, so the reads must be over before
         // the cells are looked at.
         EXPECT_TRUE(b.Letture());
         return QStringList{d.Mappa(kMappaAnt).TextMatrix(0, 0).trimmed(), d.Mappa(kMappaAnt).TextMatrix(15, 15).trimmed(),
                            d.VettMAPA.TextMatrix(0, 0).trimmed(), d.VettGiriA.TextMatrix(0, 0).trimmed()};
     },
     [](forms::Form& f) {
         auto& d = cambi::come<Deformazione>(f);
         forms::Grid& g = d.Mappa(kMappaAnt);
         g.SetRow(0);
         g.SetCol(0);
         // Leaves the cell without typing in it, which must not turn its erased value into an
         // edit.
         d.Mappa_LeaveCell(kMappaAnt);
     }},
};

TEST_P(PagineCancellate, ErasedWordsShowNotAvailableAndEscLeavesWithNothingWritten) {
    const PaginaCancellata& pg = *GetParam();
    ASSERT_TRUE(Centralina(pg.famiglia));
    if (pg.preparo) pg.preparo(*this);
    ASSERT_TRUE(Cancello());
    DiagnosiSpenta();
    // Marks the image as already read, to go with the file Cancello has just written.
    ImmagineLetta = true;
    // Cleared so that the flag checked at the end can come from this page alone.
    PagineModificate.fill(false);
    ScelgoOpzione(pg.opzione);
    forms::Form* f = forms::FindForm(QLatin1String(pg.finestra));
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(LettureFinite());
    // Waits for the opening traffic to end: no write sequence running, no reply awaited, sending
    // allowed and the form enabled.
    ASSERT_TRUE(Scorro([&] { return SequenzaScrittura.Indice == -1 && CodiceAtteso == -1 && PossoInviare && f->Enabled(); }));
    const QStringList mostrati = pg.mostrati(*this, *f);
    // With an empty list the loop below would pass without checking anything.
    ASSERT_FALSE(mostrati.isEmpty());
    for (const QString& m : mostrati) EXPECT_EQ(m, QStringLiteral("--")) << mostrati.join(QLatin1Char('|')).toStdString();

    // The mark stays the same for both checks below, so the second covers the passage through the
    // boxes as well as the exit.
    const size_t da = ecu.requests().size();
    pg.attraverso(*f);
    AttendoLinea();
    // The streamed text is evaluated just when the expectation fails, so front() is not called on
    // an empty vector.
    EXPECT_TRUE(Scritte(da).empty()) << Scritte(da).front().toStdString();
    EXPECT_EQ(pg.mostrati(*this, *f), mostrati);

    // Yes is the answer that would let an unwanted save go ahead, so a question wrongly asked
    // could show up as a write too.
    risposta = forms::vbYes;
    domande.clear();
    forms::PressKey(*f, forms::vbKeyEscape);
    // The result is ignored on purpose: the closing is checked further down, after the questions
    // and writes that would explain a page still open.
    Scorro([&] { return forms::FindForm(QLatin1String(pg.finestra)) == nullptr; }, 200);
    AttendoLinea();
    EXPECT_TRUE(domande.isEmpty()) << domande.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(Scritte(da).empty()) << Scritte(da).front().toStdString();
    EXPECT_EQ(forms::FindForm(QLatin1String(pg.finestra)), nullptr);
    EXPECT_FALSE(PagineModificate[size_t(pg.opzione)]);
}

constexpr auto NomeRiga = cambi::NomeRiga<PaginaCancellata>;

INSTANTIATE_TEST_SUITE_P(Pagine, PagineCancellate, ::testing::ValuesIn([] {
                             std::vector<const PaginaCancellata*> v;
                             for (const PaginaCancellata& p : kPagine) v.push_back(&p);
                             return v;
                         }()),
                         NomeRiga);

}  // namespace
}  // namespace cadrix::test
