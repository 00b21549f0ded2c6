// A page that holds its changes until the exit, with the link lost and set
// up again before the exit or while the exit's question stands: the page
// keeps what the technician changed, Yes writes it, and the menu tick comes
// only with the ECU's acknowledgement. Opened again, the page shows it.
#include "support/app/BancoPaginaImpianto.h"
#include "support/app/CambiPagine.h"

#include "pages/autocal/ModiLight.h"
#include "pages/autocal/T_TPS.h"
#include "base/Stato.h"
#include "calibration/CalibrazioneGas.h"
#include "calibration/Stato.h"
#include "campione/CampioneEOBD.h"
#include "ecusim/Automappatura.h"
#include "ecusim/Commutazione.h"
#include "ecusim/Deformazione.h"
#include "ecusim/Iniettori.h"
#include "ecusim/Lambda.h"
#include "ecusim/LiveData.h"
#include "ecusim/Serbatoio.h"
#include "ecusim/Transitori.h"
#include "ecusim/VSR.h"
#include "ecusim/Veicolo.h"
#include "link/Principale.h"
#include "livedata/Stato.h"
#include "link/Scheduler.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "pages/autocal/Registrazione.h"
#include "pages/guided/Registrazione.h"
#include "pages/obd/Registrazione.h"
#include "pages/obd/T_ParOBD.h"
#include "obd/TabellaPID.h"
#include "pages/guided/T_Lambda.h"
#include "pages/tuning/Commutazione.h"
#include "pages/tuning/Deformazione.h"
#include "pages/tuning/Serbatoio.h"
#include "pages/tuning/TranRil.h"
#include "pages/tuning/PagVSR.h"
#include "pages/tuning/Registrazione.h"
#include "platform/forms/Form.h"
#include "shell/Pagine.h"
#include "shell/SceltaOpzioni.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>

namespace cadrix::test {
namespace {

class NuovoCollegamento;

// A row of the common list with this table's own columns.
struct PaginaTenuta {
    const cambi::RigaPagina* riga;
    // How Yes ends after the new link.
    enum Esito {
        Scrive,    // the page's values written, the tick on their acknowledgement
        Riletta,   // changes written as they were made and read back on the new link: the tick
    } esito = Scrive;
    // The frame its Yes must write in place of the row's block.
    std::function<QByteArray(NuovoCollegamento&, forms::Form&)> scritturaAttesa{};
    // Opened again, what brings the change into view (a probe chosen, say).
    std::function<void(NuovoCollegamento&, forms::Form&)> riaperta{};
};

enum class Momento { PrimaDellUscita, SottoLaDomanda };

struct Caso {
    const PaginaTenuta* pagina;
    Momento momento;
};

class NuovoCollegamento : public cambi::BancoCambi, public ::testing::WithParamInterface<Caso> {
public:
    // The frames the change wrote as it was made.
    const std::vector<QByteArray>& ScrittureDelCambio() const { return delCambio_; }
    // The frames a Yes of row `pg` must write, from what page `f` shows.
    std::vector<QByteArray> Attese(const PaginaTenuta& pg, forms::Form& f) {
        if (pg.esito != PaginaTenuta::Scrive) return {};
        if (pg.scritturaAttesa) return {pg.scritturaAttesa(*this, f)};
        return pg.riga->blocco(*this, f);
    }

protected:
    std::vector<QByteArray> delCambio_;

protected:
    // The page set up, chosen, read and changed; `letto`, what it showed before the change.
    forms::Form* ApertaECambiata(const PaginaTenuta& pg, QString& letto);
    // The page chosen from the menu, its reads done and the page usable.
    forms::Form* Apro(const PaginaTenuta& pg) {
        ScelgoOpzione(pg.riga->opzione);
        forms::Form* f = forms::FindForm(QLatin1String(pg.riga->finestra));
        if (!f || !LettureFinite()) return nullptr;
        if (!Scorro([&] { return SequenzaScrittura.Indice == -1 && CodiceAtteso == -1 && PossoInviare && f->Enabled(); }))
            return nullptr;
        return f;
    }
    // The ECU silent until a request of the program's times out, then
    // answering again until the link is set up anew and the program idles.
    void PerdoECollego() {
        ecu.setSilent(true);
        ASSERT_TRUE(Scorro([this] { return m().TimeOutReq.Enabled() && !PossoInviare; }, 100));
        ASSERT_TRUE(TimeOut());
        ASSERT_FALSE(CollegamentoAttivo);
        ecu.setSilent(false);
        const size_t prima = ecu.fastInits() + ecu.fiveBaudInits();
        RilettoDopoPerdita();
        ASSERT_TRUE(CollegamentoAttivo);
        ASSERT_GT(size_t(ecu.fastInits() + ecu.fiveBaudInits()), prima);
    }
};

// The written frames, upper-case hex, since request `da`.
std::vector<QByteArray> ScrittureDa(const ecusim::Ecu& ecu, size_t da) {
    std::vector<QByteArray> r;
    for (size_t i = da; i < ecu.requests().size(); ++i)
        if (ecu.requests()[i].service.startsWith('\x3B')) r.push_back(ecu.requests()[i].service.toHex().toUpper());
    return r;
}

forms::Form* NuovoCollegamento::ApertaECambiata(const PaginaTenuta& pg, QString& letto) {
    if (!Centralina("VLA")) return nullptr;
    if (pg.riga->preparo) pg.riga->preparo(*this);
    if (!ImmagineDallaMemoria()) return nullptr;
    PagineModificate.fill(false);
    forms::Form* f = Apro(pg);
    if (!f) return nullptr;
    letto = pg.riga->mostrato(*f);
    FotografoLetture();
    const size_t primaDelCambio = ecu.requests().size();
    pg.riga->cambio(*this, *f);
    AttendoLinea();
    delCambio_ = ScrittureDa(ecu, primaDelCambio);
    return f;
}

TEST_P(NuovoCollegamento, TheChangeIsKeptWrittenOnYesAndTickedOnItsAcknowledgement) {
    const PaginaTenuta& pg = *GetParam().pagina;
    const bool sottoDomanda = GetParam().momento == Momento::SottoLaDomanda;
    QString letto;
    forms::Form* f = ApertaECambiata(pg, letto);
    ASSERT_NE(f, nullptr);
    const QString cambiato = pg.riga->mostrato(*f);
    ASSERT_NE(cambiato, letto);

    domande.clear();
    risposta = forms::vbYes;
    bool perso = false;
    if (sottoDomanda) {
        box.mentre = [&](MsgBox1&) {
            if (perso) return;
            perso = true;
            PerdoECollego();
            // Behind the question the page still shows the change.
            EXPECT_EQ(pg.riga->mostrato(*f), cambiato);
        };
    } else {
        PerdoECollego();
        perso = true;
        EXPECT_EQ(pg.riga->mostrato(*f), cambiato);
    }
    // Every page that writes on Yes names the frames it must write.
    const std::vector<QByteArray> attese = Attese(pg, *f);
    EXPECT_EQ(attese.empty(), pg.esito == PaginaTenuta::Riletta);
    for (const QByteArray& a : attese) ASSERT_FALSE(a.isEmpty());
    const size_t prima = ecu.requests().size();
    pg.riga->esco(*f);
    box.mentre = {};
    EXPECT_TRUE(perso);
    // The question was asked (the change still stood at the exit).
    EXPECT_FALSE(domande.isEmpty());
    // Read back on the new link, the changes were already acknowledged.
    if (pg.esito != PaginaTenuta::Riletta) {
        EXPECT_FALSE(PagineModificate[size_t(pg.riga->opzione)]) << "ticked before the acknowledgement";
    }
    auto aperta = [&] { return forms::FindForm(QLatin1String(pg.riga->finestra)) == f; };
    ASSERT_TRUE(Scorro([&] { return !aperta() && CollegamentoAttivo && CodiceAtteso == -1 && PossoInviare; }, 600));
    const std::vector<QByteArray> scritte = ScrittureDa(ecu, prima);
    EXPECT_EQ(scritte.empty(), pg.esito == PaginaTenuta::Riletta);
    for (const QByteArray& a : attese)
        EXPECT_TRUE(std::any_of(scritte.begin(), scritte.end(), [&](const QByteArray& q) { return cambi::Combacia(q, a); }))
            << a.toStdString();
    EXPECT_TRUE(PagineModificate[size_t(pg.riga->opzione)]);
    EXPECT_TRUE(AvvisoPagina.isEmpty()) << AvvisoPagina.toStdString();

    // Opened again: the ECU holds what the page showed at Yes. (The new
    // link's identification built the menu from the ECU: every option back.)
    ASSERT_TRUE(ImmagineDallaMemoria());
    TabellaMenuCompleta();
    forms::Form* g = Apro(pg);
    ASSERT_NE(g, nullptr);
    if (pg.riaperta) pg.riaperta(*this, *g);
    // Fine tuning's sliders measure from what the ECU answered at this
    // opening, which holds the line taken: they start at 0 again.
    const QString riaperto = pg.riga->opzione == kModiLight ? QStringLiteral("0") : cambiato;
    Scorro([&] { return pg.riga->mostrato(*g) == riaperto; }, 100);
    EXPECT_EQ(pg.riga->mostrato(*g), riaperto);
}

const PaginaTenuta kPagineTenute[] = {
    {&cambi::Riga("installation")},
    {&cambi::Riga("changeover")},
    {&cambi::Riga("OBD set-up")},
    {&cambi::Riga("VSR"), PaginaTenuta::Riletta},
    {&cambi::Riga("lambda")},
    {&cambi::Riga("transients")},
    {&cambi::Riga("deformation"), PaginaTenuta::Scrive, {},
     [](NuovoCollegamento& b, forms::Form& f) {
         cambi::come<Deformazione>(f).SondaInMem[0].SetValue(true);
         b.Letture();
     }},
    // The line the slider wrote where it still stands: 3B D0 again.
    {&cambi::Riga("fine tuning"), PaginaTenuta::Scrive,
     [](NuovoCollegamento& b, forms::Form&) {
         const auto& w = b.ScrittureDelCambio();
         EXPECT_EQ(w.size(), 1u);
         return w.size() == 1 && w[0].startsWith("3BD0") ? w[0] : QByteArray();
     }},
};

std::vector<Caso> casi() {
    std::vector<Caso> c;
    for (const PaginaTenuta& p : kPagineTenute)
        for (Momento m : {Momento::PrimaDellUscita, Momento::SottoLaDomanda}) c.push_back({&p, m});
    return c;
}

INSTANTIATE_TEST_SUITE_P(Pagine, NuovoCollegamento, ::testing::ValuesIn(casi()), [](const auto& i) {
    std::string n = std::string(i.param.pagina->riga->nome) +
                    (i.param.momento == Momento::SottoLaDomanda ? "_under_the_question" : "_before_the_exit");
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

}  // namespace
}  // namespace cadrix::test

namespace cadrix::test {
namespace {

// The pages that write as they edit, their Yes after a new link lost: the
// page stays open with its values and the exit warning, no tick; the next
// exit asks again and its Yes writes what the page shows.
class RiscritturaPersa : public NuovoCollegamento {};

TEST_P(RiscritturaPersa, ALostRewriteKeepsThePageOpenAndTheNextYesWritesAgain) {
    const PaginaTenuta& pg = *GetParam().pagina;
    QString letto;
    forms::Form* f = ApertaECambiata(pg, letto);
    ASSERT_NE(f, nullptr);
    const QString cambiato = pg.riga->mostrato(*f);
    PerdoECollego();
    const std::vector<QByteArray> attese = Attese(pg, *f);
    ASSERT_FALSE(attese.empty());

    risposta = forms::vbYes;
    ecu.addFault(ecusim::FaultRule::Silent(0x3B, 1));
    domande.clear();
    pg.riga->esco(*f);
    EXPECT_EQ(domande.size(), 1);
    ASSERT_TRUE(Scorro([this] { return m().TimeOutReq.Enabled() && CodiceAtteso != -1; }, 100));
    ASSERT_TRUE(TimeOut());
    RilettoDopoPerdita();
    Scorro([&] { return CollegamentoAttivo && CodiceAtteso == -1 && PossoInviare && f->Enabled(); }, 400);
    EXPECT_EQ(forms::FindForm(QLatin1String(pg.riga->finestra)), f);
    EXPECT_TRUE(f->Enabled());
    EXPECT_EQ(pg.riga->mostrato(*f), cambiato);
    EXPECT_FALSE(PagineModificate[size_t(pg.riga->opzione)]);
    EXPECT_EQ(AvvisoPagina, LeggoTestoLingua("AVVISI", "USCITA_NON_SCRITTA"));

    domande.clear();
    const size_t prima = ecu.requests().size();
    pg.riga->esco(*f);
    EXPECT_EQ(domande.size(), 1);
    ASSERT_TRUE(Scorro([&] { return forms::FindForm(QLatin1String(pg.riga->finestra)) != f && CodiceAtteso == -1; }, 600));
    const std::vector<QByteArray> scritte = ScrittureDa(ecu, prima);
    for (const QByteArray& a : attese)
        EXPECT_TRUE(std::any_of(scritte.begin(), scritte.end(), [&](const QByteArray& q) { return cambi::Combacia(q, a); }))
            << a.toStdString();
    EXPECT_TRUE(PagineModificate[size_t(pg.riga->opzione)]);
    EXPECT_TRUE(AvvisoPagina.isEmpty()) << AvvisoPagina.toStdString();
}

std::vector<Caso> riscritte() {
    std::vector<Caso> c;
    for (const PaginaTenuta& p : kPagineTenute)
        if (std::string(p.riga->nome) == "transients" || std::string(p.riga->nome) == "deformation")
            c.push_back({&p, Momento::PrimaDellUscita});
    return c;
}

INSTANTIATE_TEST_SUITE_P(Pagine, RiscritturaPersa, ::testing::ValuesIn(riscritte()),
                         [](const auto& i) { return std::string(i.param.pagina->riga->nome); });

}  // namespace
}  // namespace cadrix::test
