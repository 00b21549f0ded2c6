// The exit of every page that writes, in each state the link can be in at
// Yes: the frames written (those of the plain exit, built from what the page
// shows), whether the page is open, the menu tick and the status line. The
// tick comes with the last acknowledgement of the exit's writes and nothing
// else; a refused or lost exit keeps the page open with its values, and the
// next Yes writes them again.
#include "support/app/BancoPaginaImpianto.h"
#include "support/app/CambiPagine.h"

#include "base/Stato.h"
#include "calibration/Stato.h"
#include "campione/CampioneEOBD.h"
#include "ecusim/Automappatura.h"
#include "ecusim/Commutazione.h"
#include "ecusim/Deformazione.h"
#include "ecusim/Iniettori.h"
#include "ecusim/Lambda.h"
#include "ecusim/LiveData.h"
#include "ecusim/SegnaleGiri.h"
#include "ecusim/Sensori.h"
#include "ecusim/Serbatoio.h"
#include "ecusim/Transitori.h"
#include "link/Principale.h"
#include "link/Servizi.h"
#include "link/Scheduler.h"
#include "link/Stato.h"
#include "obd/TabellaPID.h"
#include "ecusim/Veicolo.h"
#include "ecusim/VSR.h"
#include "pages/autocal/ModiLight.h"
#include "pages/autocal/Registrazione.h"
#include "pages/autocal/Stato.h"
#include "pages/autocal/T_TPS.h"
#include "calibration/CalibrazioneGas.h"
#include "pages/guided/ElenchiImpianto.h"
#include "pages/guided/Registrazione.h"
#include "pages/guided/PaginaSensore.h"
#include "pages/guided/SensoriPressione.h"
#include "pages/guided/T_Giri.h"
#include "pages/guided/T_Impianto.h"
#include "pages/guided/T_Lambda.h"
#include "pages/obd/Registrazione.h"
#include "pages/obd/T_ParOBD.h"
#include "pages/tuning/Commutazione.h"
#include "pages/tuning/Deformazione.h"
#include "pages/tuning/PagVSR.h"
#include "pages/tuning/Registrazione.h"
#include "pages/tuning/Serbatoio.h"
#include "pages/tuning/TranRil.h"
#include "platform/forms/Form.h"
#include "platform/forms/Label.h"
#include "platform/forms/ListBox.h"
#include "platform/system/RecordFile.h"
#include "shell/SceltaOpzioni.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <string_view>
#include <utility>

namespace cadrix::test {
namespace {

// A row of the common list with this table's own columns.
struct PaginaUscita {
    const cambi::RigaPagina* riga;
    const char* nome;
    // The change is written as it is made: a plain Yes writes nothing of it,
    // a Yes after a new link writes the page again.
    bool scriveCambiando = false;
    // The page reads the ECU again on a new link over its values: an exit
    // after one has nothing to write (the ECU holds what the page shows), and
    // one answered while the link was down writes the page again, the block
    // its change wrote.
    bool rilegge = false;
    bool nrk = false;
    // Forward in the guided session (AvantiTar); empty where the page has no guided step.
    std::function<void(forms::Form&)> avanti{};
    // The set-up in place of the row's.
    std::function<void(cambi::BancoCambi&)> preparo{};
    // Run on the page as read, before the row's change.
    std::function<void()> primaDelCambio{};
};

enum class Guasto { Rifiutata, Persa };

struct Cella {
    std::vector<QByteArray> scritte;  // the exit's writes, upper-case hex
    bool aperta = false;
    bool spunta = false;
    QString riga;  // the status line's warning
    bool scritto = false;  // some write went out, the changeover status's too
};

class UscitaPagine : public cambi::BancoCambi, public ::testing::WithParamInterface<const PaginaUscita*> {
public:
    ~UscitaPagine() override {
        FlagEdizione.EdizioneNRK = false;
        ModoGuidato = false;
    }
    static QString Avviso(const char* chiave) { return LeggoTestoLingua("AVVISI", chiave); }

protected:
    std::vector<QByteArray> ScrittureDa(size_t da) const {
        std::vector<QByteArray> r;
        for (size_t i = da; i < ecu.requests().size(); ++i) {
            const QByteArray& q = ecu.requests()[i].service;
            if (q.startsWith('\x3B') && !q.startsWith(QByteArray("\x3B\xCE", 2))) r.push_back(q.toHex().toUpper());
        }
        return r;
    }
    bool Aperta() const { return forms::FindForm(QLatin1String(GetParam()->riga->finestra)) == pagina_; }
    bool Spunta() const { return PagineModificate[size_t(GetParam()->riga->opzione)]; }
    Cella Fotografo(size_t da) const {
        bool scritto = false;
        for (size_t i = da; i < ecu.requests().size(); ++i) scritto = scritto || ecu.requests()[i].service.startsWith('\x3B');
        return {ScrittureDa(da), Aperta(), Spunta(), AvvisoPagina, scritto};
    }
    // The page opened on the ECU's memory, changed as the technician changes it;
    // `ancora`: opened again on the ECU, the image and the ticks as left.
    bool AproECambio(bool attendo = true, bool ancora = false) {
        const PaginaUscita& pg = *GetParam();
        ecu.clearFaults();
        FlagEdizione.EdizioneNRK = pg.nrk;
        if (!ancora) {
            if (!Centralina(pg.riga->famiglia)) return false;
            if (pg.preparo) {
                pg.preparo(*this);
            } else if (pg.riga->preparo) {
                pg.riga->preparo(*this);
            }
            QFile f(PercorsoImmagineMappa());
            if (!f.open(QIODevice::WriteOnly)) return false;
            f.write(ImmagineAttesa());
            f.close();
            if (pg.riga->diagnosiSpenta) DiagnosiSpenta();
            PagineModificate.fill(false);
        }
        ImmagineLetta = true;
        CancelloAvvisoPagina();
        if (guidata_) {
            // A step past the session's list: the forward closes the page onto the menu.
            ModoGuidato = true;
            DirezioneGuidata = false;
            PassoGuidato = kPassoOltre;
            NumeroPassiGuidati = 9;
            Servizi().AproFinestra(QLatin1String(pg.riga->finestra));
        } else {
            ScelgoOpzione(pg.riga->opzione);
        }
        pagina_ = forms::FindForm(QLatin1String(pg.riga->finestra));
        if (!pagina_ || !LettureFinite()) {
            ADD_FAILURE() << "page not opened or read";
            return false;
        }
        if (!Scorro([&] { return SequenzaScrittura.Indice == -1 && CodiceAtteso == -1 && PossoInviare && pagina_->Enabled(); })) {
            ADD_FAILURE() << "page not usable";
            return false;
        }
        const QString letto = pg.riga->mostrato(*pagina_);
        const size_t da = ecu.requests().size();
        FotografoLetture();
        if (pg.primaDelCambio) pg.primaDelCambio();
        if (primaDelCambio_) std::exchange(primaDelCambio_, {})();
        (ancora && pg.riga->cambioAncora ? pg.riga->cambioAncora : pg.riga->cambio)(*this, *pagina_);
        if (!attendo) {
            cambiato_ = pg.riga->mostrato(*pagina_);
            return cambiato_ != letto;
        }
        AttendoLinea();
        scrittoCambiando_ = ScrittureDa(da);
        cambiato_ = pg.riga->mostrato(*pagina_);
        if (!ancora) {
            EXPECT_NE(cambiato_, letto);
        }
        return cambiato_ != letto;
    }
    // The ECU silent until a request of the program's times out: the link down.
    void Perdo() {
        Tace();
        ASSERT_TRUE(TimeOut());
        ASSERT_FALSE(CollegamentoAttivo);
    }
    // The ECU silent, a request of the program's out: the link not called down yet.
    void Tace() {
        ecu.setSilent(true);
        ASSERT_TRUE(Scorro([this] { return m().TimeOutReq.Enabled() && !PossoInviare; }, 100));
    }
    // Opened and changed, a new link, then Yes with every write refused: the
    // page open with its values, the ECU taking writes again.
    void RifiutatoDopoNuovoCollegamento() {
        ASSERT_TRUE(AproECambio());
        Perdo();
        Ricollego();
        ecu.addFault(ecusim::FaultRule::Negative(0x22, 0x3B, -1));
        EscoSi();
        ASSERT_TRUE(Aperta());
        EXPECT_EQ(GetParam()->riga->mostrato(*pagina_), cambiato_);
        ecu.clearFaults();
    }
    // The link set up again and the program left to run: the page closed, with
    // the tick or without, no warning; what was written from `da`.
    Cella ChiusaDopoIlCollegamento(size_t da, bool spunta) {
        RicollegoSoltanto();
        Fino();
        const Cella c = Fotografo(da);
        EXPECT_FALSE(c.aperta);
        EXPECT_EQ(c.spunta, spunta);
        EXPECT_TRUE(c.riga.isEmpty()) << c.riga.toStdString();
        return c;
    }
    // Exit answered `r`: the ECU's request count before it.
    size_t Esco(int16_t r) {
        const size_t da = ecu.requests().size();
        risposta = r;
        domande.clear();
        GetParam()->riga->esco(*pagina_);
        return da;
    }
    // Exit, No; the program left to run until the page closed or idles.
    Cella EscoNo() {
        const size_t da = Esco(forms::vbNo);
        EXPECT_EQ(domande.size(), 1) << domande.join(QLatin1Char('|')).toStdString();
        Fino();
        return Fotografo(da);
    }
    // The ECU answering again until the link is set up anew and the program idles.
    void Ricollego() {
        ecu.setSilent(false);
        RilettoDopoPerdita();
        ASSERT_TRUE(CollegamentoAttivo);
    }
    // The same until the link is up, a set-up request still unanswered after
    // ten ticks lost; what the link's session then sends is left to run.
    void RicollegoSoltanto() {
        ecu.setSilent(false);
        int fermo = 0;
        for (int i = 0; i < 2000 && !CollegamentoAttivo; ++i) {
            Scorro([] { return false; }, 1);
            fermo = CodiceAtteso != -1 ? fermo + 1 : 0;
            if (fermo > 10 && m().TimeOutReq.Enabled() && !CollegamentoAttivo) {
                TimeOut();
                fermo = 0;
            }
        }
        ASSERT_TRUE(CollegamentoAttivo);
    }
    // Exit, Yes; the program left to run until the page closed or idles.
    Cella EscoSi(const std::function<void()>& sottoDomanda = {}) {
        const size_t da = ecu.requests().size();
        risposta = forms::vbYes;
        domande.clear();
        bool fatto = false;
        box.mentre = [&](MsgBox1&) {
            if (fatto || !sottoDomanda) return;
            fatto = true;
            sottoDomanda();
        };
        GetParam()->riga->esco(*pagina_);
        box.mentre = {};
        EXPECT_EQ(domande.size(), 1) << domande.join(QLatin1Char('|')).toStdString();
        Fino();
        return Fotografo(da);
    }
    // Until the page closed, or the link is up and idle with no write of the
    // page's left to send.
    void Fino() {
        Scorro([] { return false; }, 4);
        Scorro([&] {
            return !Aperta() || (CollegamentoAttivo && CodiceAtteso == -1 && PossoInviare &&
                                 SequenzaScrittura.Indice == -1 && pagina_->Enabled());
        }, 600);
        AttendoLinea();
    }

    // Forward; the program left to run until the page closed or idles.
    Cella Proseguo() {
        const size_t da = ecu.requests().size();
        domande.clear();
        GetParam()->avanti(*pagina_);
        NessunaDomandaDiUscita();
        Fino();
        return Fotografo(da);
    }

    // The guided forward asks nothing of the exit (a page's notice may show).
    void NessunaDomandaDiUscita() const {
        const QString domanda = LeggoTestoLingua(kSezioneSegnalazioni, "SEGNALAZIONE_55");
        EXPECT_FALSE(domande.contains(domanda)) << domande.join(QLatin1Char('|')).toStdString();
    }

    static constexpr int16_t kPassoOltre = 50;
    bool guidata_ = false;
    forms::Form* pagina_ = nullptr;
    QString cambiato_;
    std::function<void()> primaDelCambio_;  // run once, the page open and read, before its change
    std::vector<QByteArray> scrittoCambiando_;  // what the change wrote as it was made
};

// The cells of one page, the plain exit first: every other exit that ends
// writes what it writes.
TEST_P(UscitaPagine, EveryStateWritesThePageShownAndTicksOnlyOnTheAcknowledgement) {
    const PaginaUscita& pg = *GetParam();
    const QString nonScritta = Avviso("USCITA_NON_SCRITTA");
    const QString inAttesa = Avviso("USCITA_IN_ATTESA");
    ASSERT_FALSE(nonScritta.isEmpty());
    ASSERT_FALSE(inAttesa.isEmpty());

    // Plain Yes: the frames the page's shown values imply over the blocks as read.
    ASSERT_TRUE(AproECambio());
    const std::vector<QByteArray> blocco = pg.riga->blocco(*this, *pagina_);
    const Cella semplice = EscoSi();
    EXPECT_FALSE(semplice.aperta);
    EXPECT_TRUE(semplice.spunta);
    EXPECT_TRUE(semplice.riga.isEmpty()) << semplice.riga.toStdString();
    EXPECT_TRUE(cambi::ScritteDelBlocco(semplice.scritte, blocco, scrittoCambiando_));

    // The ECU silent under the question, the link set up again, then Yes.
    ASSERT_TRUE(AproECambio());
    const Cella sotto = EscoSi([this] {
        Perdo();
        Ricollego();
    });
    EXPECT_FALSE(sotto.aperta);
    EXPECT_TRUE(sotto.spunta);
    EXPECT_TRUE(sotto.riga.isEmpty()) << sotto.riga.toStdString();
    // What a Yes after a new link writes: the plain exit's frames, or the
    // page again when it wrote as it was changed.
    std::vector<QByteArray> dopoNuovoCollegamento = pg.scriveCambiando ? sotto.scritte : semplice.scritte;
    if (pg.rilegge) {
        EXPECT_TRUE(sotto.scritte.empty());
        EXPECT_FALSE(scrittoCambiando_.empty());
        dopoNuovoCollegamento = scrittoCambiando_;
    }
    EXPECT_FALSE(dopoNuovoCollegamento.empty());
    if (!pg.scriveCambiando) {
        EXPECT_EQ(sotto.scritte, semplice.scritte);
    }

    {
        SCOPED_TRACE("Yes while the link is down");
        ASSERT_TRUE(AproECambio());
        Perdo();
        const size_t da = Esco(forms::vbYes);
        EXPECT_EQ(domande.size(), 1);
        // Waiting for the ECU: nothing written, nothing ticked, the page as it was.
        const Cella attesa = Fotografo(da);
        ASSERT_TRUE(attesa.aperta);
        EXPECT_FALSE(attesa.spunta);
        EXPECT_TRUE(attesa.scritte.empty());
        EXPECT_EQ(attesa.riga, inAttesa);
        EXPECT_EQ(m().Segnalazione1.Caption(), inAttesa);
        EXPECT_EQ(pg.riga->mostrato(*pagina_), cambiato_);
        // The ECU back: the page's frames for the ECU linked then, the tick on their acknowledgement.
        const Cella dopo = ChiusaDopoIlCollegamento(da, true);
        if (pg.rilegge) {
            // The change's block first, then the page's tables as it holds them.
            ASSERT_FALSE(dopo.scritte.empty());
            EXPECT_EQ(dopo.scritte.front(), dopoNuovoCollegamento.front());
            for (size_t i = 1; i < dopo.scritte.size(); ++i) EXPECT_TRUE(dopo.scritte[i].startsWith("3BB5")) << i;
        } else {
            EXPECT_EQ(dopo.scritte, dopoNuovoCollegamento);
        }
    }

    // After a new link a page that reads again holds nothing to write.
    if (pg.rilegge) return;
    for (Guasto stato : {Guasto::Rifiutata, Guasto::Persa}) {
        SCOPED_TRACE(stato == Guasto::Rifiutata ? "the exit refused after a new link" : "the exit write lost");
        ASSERT_TRUE(AproECambio());
        const size_t primaDelCollegamento = ecu.requests().size();
        Perdo();
        Ricollego();
        // What the new link wrote already (the page's state put back) is not
        // written again by the exit.
        std::vector<QByteArray> attese = dopoNuovoCollegamento;
        const std::vector<QByteArray> collegamento = ScrittureDa(primaDelCollegamento);
        if (collegamento.size() <= attese.size() && std::equal(collegamento.begin(), collegamento.end(), attese.begin()))
            attese.erase(attese.begin(), attese.begin() + std::ptrdiff_t(collegamento.size()));
        // An earlier exit of the page ticked it.
        PagineModificate[size_t(pg.riga->opzione)] = true;
        ecu.addFault(stato == Guasto::Rifiutata ? ecusim::FaultRule::Negative(0x22, 0x3B, -1)
                                               : ecusim::FaultRule::Silent(0x3B, 1));
        const Cella fallita = EscoSi([] {});
        if (stato == Guasto::Persa) {
            RilettoDopoPerdita();
            Fino();
        }
        EXPECT_FALSE(Spunta());
        EXPECT_EQ(AvvisoPagina, nonScritta);
        // The refusal's reason for a while, then the warning.
        if (m().DurataNeg.Enabled()) Scatta(m().DurataNeg);
        EXPECT_EQ(m().Segnalazione1.Caption(), nonScritta);
        ASSERT_TRUE(Aperta());
        EXPECT_TRUE(pagina_->Enabled());
        EXPECT_EQ(pg.riga->mostrato(*pagina_), cambiato_);
        EXPECT_TRUE(fallita.scritto);
        // The warning followed where it stands: Yes writes them again.
        ecu.clearFaults();
        const Cella ancora = EscoSi();
        EXPECT_FALSE(ancora.aperta);
        EXPECT_TRUE(ancora.spunta);
        EXPECT_TRUE(ancora.riga.isEmpty()) << ancora.riga.toStdString();
        EXPECT_EQ(ancora.scritte, attese);
    }

    {
        SCOPED_TRACE("No after a refused exit");
        RifiutatoDopoNuovoCollegamento();
        if (HasFatalFailure()) return;
        risposta = forms::vbNo;
        domande.clear();
        const size_t da = ecu.requests().size();
        pg.riga->esco(*pagina_);
        EXPECT_EQ(domande.size(), 1);
        Fino();
        EXPECT_FALSE(Aperta());
        EXPECT_FALSE(Spunta());
        // Written back as read: no warning; left as the refusal left it: the
        // warning says so, and no longer that Yes writes again.
        const bool ripristino = ScrittureDa(da).size() > 0;
        EXPECT_EQ(AvvisoPagina, ripristino ? QString() : Avviso("USCITA_LASCIATA")) << AvvisoPagina.toStdString();
    }
}

// The cells where the exit used to claim or lose what the ECU holds: a write
// of the page still out at Yes, the second before the link is called down,
// the port gone, a waiting exit asked again, and what No writes back.
TEST_P(UscitaPagine, TheExitEndsOnlyOnWhatTheEcuTook) {
    const PaginaUscita& pg = *GetParam();
    const QString nonScritta = Avviso("USCITA_NON_SCRITTA");
    const QString inAttesa = Avviso("USCITA_IN_ATTESA");
    const QString noInAttesa = Avviso("RIPRISTINO_IN_ATTESA");
    ASSERT_FALSE(noInAttesa.isEmpty());
    // `v` ends with the frames `coda` (what a new link's session wrote first aside).
    auto finisceCon = [](const std::vector<QByteArray>& v, const std::vector<QByteArray>& coda) {
        return !coda.empty() && v.size() >= coda.size() &&
               std::equal(coda.begin(), coda.end(), v.end() - std::ptrdiff_t(coda.size()));
    };

    // The references: the plain Yes, the plain No, the Yes after a new link.
    ASSERT_TRUE(AproECambio());
    const std::vector<QByteArray> cambiando = scrittoCambiando_;
    const Cella semplice = EscoSi();
    ASSERT_FALSE(semplice.aperta);
    ASSERT_TRUE(AproECambio());
    const Cella no = EscoNo();
    EXPECT_FALSE(no.aperta);
    EXPECT_FALSE(no.spunta);
    // The pages that write back at No.
    const bool ripristina = !no.scritte.empty();
    ASSERT_TRUE(AproECambio());
    Perdo();
    Ricollego();
    const Cella nuovo = EscoSi();
    ASSERT_FALSE(nuovo.aperta);
    const std::vector<QByteArray> dopoNuovoCollegamento = pg.rilegge ? cambiando : nuovo.scritte;

    // (The OBD set-up's change writes nothing: what goes out as it is made is
    // the page's own set-up, which the change waits for.)
    // The deformation switch writes both probes' blocks: either unanswered.
    const std::vector<int> inattese = pg.riga->opzione == kDeformazione ? std::vector<int>{1, 2} : std::vector<int>{1};
    if (pg.riga->opzione == kDeformazione) {
        EXPECT_EQ(cambiando.size(), 2u);
    }
    for (int ultima : inattese) {
        if (cambiando.empty() || pg.riga->opzione == kT_ParOBD) break;
        SCOPED_TRACE("Yes with the last edit write unanswered");
        SCOPED_TRACE(ultima);
        primaDelCambio_ = [this, ultima] { ecu.addFault(ecusim::FaultRule::Silent(0x3B, 1).at(-1, ultima)); };
        ASSERT_TRUE(AproECambio(false));
        const size_t da = Esco(forms::vbYes);
        // Not taken yet: nothing ticked, the page open with its values.
        EXPECT_TRUE(Aperta());
        EXPECT_FALSE(Spunta());
        EXPECT_EQ(pg.riga->mostrato(*pagina_), cambiato_);
        // The unanswered write's time-out, the link set up again; the page's
        // writes after it left to their own time-outs.
        ASSERT_TRUE(Scorro([this] { return m().TimeOutReq.Enabled() && CodiceAtteso != -1; }, 100));
        ASSERT_TRUE(TimeOut());
        RicollegoSoltanto();
        Fino();
        const Cella c = Fotografo(da);
        EXPECT_FALSE(c.aperta);
        EXPECT_TRUE(c.spunta);
        EXPECT_TRUE(c.riga.isEmpty()) << c.riga.toStdString();
        // The page written again after the new link: the exit's frames last.
        if (pg.rilegge) {
            EXPECT_NE(std::find(c.scritte.begin(), c.scritte.end(), dopoNuovoCollegamento.front()), c.scritte.end());
        } else {
            EXPECT_TRUE(finisceCon(c.scritte, dopoNuovoCollegamento) || finisceCon(c.scritte, nuovo.scritte))
                << c.scritte.size();
        }
    }

    {
        SCOPED_TRACE("Yes after the ECU fell silent, before the link is called down");
        ASSERT_TRUE(AproECambio());
        Tace();
        const size_t da = Esco(forms::vbYes);
        if (semplice.scritte.empty()) {
            // Every edit write was taken before the silence: ticked at once.
            EXPECT_FALSE(Aperta());
            EXPECT_TRUE(Spunta());
        } else {
            ASSERT_TRUE(TimeOut());
            // None of the exit's writes went out: it waits for the ECU.
            const Cella attesa = Fotografo(da);
            ASSERT_TRUE(attesa.aperta);
            EXPECT_FALSE(attesa.spunta);
            EXPECT_TRUE(attesa.scritte.empty());
            EXPECT_EQ(attesa.riga, inAttesa);
            const Cella dopo = ChiusaDopoIlCollegamento(da, true);
            if (!pg.rilegge) {
                EXPECT_TRUE(finisceCon(dopo.scritte, dopoNuovoCollegamento)) << dopo.scritte.size();
            }
        }
        ecu.setSilent(false);
    }

    {
        SCOPED_TRACE("the serial device gone before Yes");
        ASSERT_TRUE(AproECambio());
        m().Comunic.setPortOpen(false);
        const size_t da = Esco(forms::vbYes);
        Scorro([] { return false; }, 20);
        const Cella attesa = Fotografo(da);
        ASSERT_TRUE(attesa.aperta);
        EXPECT_FALSE(attesa.spunta);
        EXPECT_EQ(attesa.riga, inAttesa);
        EXPECT_EQ(pg.riga->mostrato(*pagina_), cambiato_);
        // The device back: the link set up again, the page written, the tick.
        ASSERT_TRUE(m().Comunic.setPortOpen(true));
        if (CollegamentoAttivo) {
            ASSERT_TRUE(Scorro([this] { return m().TimeOutReq.Enabled() && !PossoInviare; }, 100));
            ecu.setSilent(true);
            ASSERT_TRUE(TimeOut());
        }
        const Cella dopo = ChiusaDopoIlCollegamento(da, true);
        EXPECT_FALSE(dopo.scritte.empty());
    }

    {
        SCOPED_TRACE("Yes while the link is down, then Exit and Cancel");
        ASSERT_TRUE(AproECambio());
        Perdo();
        const size_t da = ecu.requests().size();
        risposta = forms::vbYes;
        pg.riga->esco(*pagina_);
        risposta = forms::vbCancel;
        domande.clear();
        pg.riga->esco(*pagina_);
        EXPECT_EQ(domande.size(), 1);
        // The exit still waits.
        EXPECT_EQ(AvvisoPagina, inAttesa);
        const Cella dopo = ChiusaDopoIlCollegamento(da, true);
        EXPECT_FALSE(dopo.scritte.empty());
    }

    if (ripristina) {
        SCOPED_TRACE("No after a refused exit");
        if (pg.rilegge) {
            // A page that reads again on a new link holds nothing to write
            // after one: its edit write refused, then its Yes.
            primaDelCambio_ = [this] { ecu.addFault(ecusim::FaultRule::Negative(0x22, 0x3B, -1)); };
            ASSERT_TRUE(AproECambio());
            if (m().DurataNeg.Enabled()) Scatta(m().DurataNeg);
            const Cella rifiutata = EscoSi();
            ASSERT_TRUE(rifiutata.aperta);
            EXPECT_FALSE(rifiutata.spunta);
            EXPECT_EQ(rifiutata.riga, nonScritta);
            EXPECT_TRUE(rifiutata.scritto);
            ecu.clearFaults();
        } else {
            // After a new link every page's Yes writes: all of it refused.
            RifiutatoDopoNuovoCollegamento();
        }
        if (HasFatalFailure()) return;
        const Cella c = EscoNo();
        EXPECT_FALSE(c.aperta);
        EXPECT_FALSE(c.spunta);
        EXPECT_TRUE(c.riga.isEmpty()) << c.riga.toStdString();
        // The block as read at the opening.
        EXPECT_TRUE(finisceCon(c.scritte, no.scritte)) << c.scritte.size();
    }
    if (ripristina) {
        SCOPED_TRACE("No on a second visit after an acknowledged exit");
        ASSERT_TRUE(AproECambio());
        const std::vector<QByteArray> prima = scrittoCambiando_;
        const Cella presa = EscoSi();
        ASSERT_FALSE(presa.aperta);
        ASSERT_TRUE(presa.spunta);
        // The last frame of each block the ECU took: what it answers at the next opening.
        std::map<QByteArray, QByteArray> tenuto;
        for (const auto* v : {&prima, &presa.scritte})
            for (const QByteArray& q : *v) tenuto[cambi::BloccoDi(q)] = q;
        // No writes back the blocks it wrote on the first visit, as the ECU holds them now.
        std::vector<QByteArray> attese;
        for (const QByteArray& q : no.scritte) {
            const auto t = tenuto.find(cambi::BloccoDi(q));
            attese.push_back(t == tenuto.end() ? q : t->second);
        }
        // (The first visit's change among them: not the blocks of the first opening.)
        EXPECT_NE(attese, no.scritte);
        // Opened again on what the ECU took, changed otherwise.
        AproECambio(true, true);
        // Where the page's read of a block answers in its write's layout, that
        // answer at this opening is the frame.
        for (const QByteArray& q : attese) {
            const QByteArray d = Letto(("21" + cambi::BloccoDi(q).mid(2)).constData());
            if (d.size() == (q.size() - 4) / 2) {
                EXPECT_EQ(q.mid(4), d.toHex().toUpper());
            }
        }
        const size_t da = Esco(forms::vbNo);
        EXPECT_EQ(domande.size(), 1);
        Fino();
        const Cella c = Fotografo(da);
        EXPECT_FALSE(c.aperta);
        // The first visit's work stays: its tick too.
        EXPECT_TRUE(c.spunta);
        EXPECT_TRUE(c.riga.isEmpty()) << c.riga.toStdString();
        EXPECT_EQ(c.scritte, attese);
    }
    {
        SCOPED_TRACE("No while the link is down");
        ASSERT_TRUE(AproECambio());
        Perdo();
        const size_t da = Esco(forms::vbNo);
        EXPECT_EQ(domande.size(), 1);
        // The pages that wrote as they were edited (the tank as typed, the OBD
        // set-up's own list, the RPM and lambda choices): the ECU may hold the
        // edit, No waits to write it back.
        const bool attende = pg.scriveCambiando || pg.riga->opzione == kSerbatoio || pg.riga->opzione == kT_ParOBD ||
                             pg.riga->opzione == kT_Giri || pg.riga->opzione == kT_Lambda;
        if (attende && ripristina) {
            // The ECU holds the edit: the page waits to write it back.
            EXPECT_TRUE(Aperta());
            EXPECT_EQ(AvvisoPagina, noInAttesa);
            const Cella dopo = ChiusaDopoIlCollegamento(da, false);
            if (!pg.rilegge) {
                EXPECT_TRUE(finisceCon(dopo.scritte, no.scritte)) << dopo.scritte.size();
            }
        } else {
            Fino();
            EXPECT_FALSE(Aperta());
            EXPECT_FALSE(Spunta());
            EXPECT_TRUE(Fotografo(da).scritte.empty());
        }
    }
}

// Installation with the engine changed (an injector type, the displacement
// 1400 -> 1800): Yes, B4 taken and C5 refused, the page stays; Yes again
// writes every block of the first exit again, the engine's among them, then
// the tick.
using RitentoImpianto = UscitaPagine;

TEST_P(RitentoImpianto, TheRetryAfterARefusedExitWritesTheEngineBlocksAgain) {
    // Every write from `da`.
    auto scritte = [this](size_t da) {
        std::vector<QByteArray> r;
        for (size_t i = da; i < ecu.requests().size(); ++i)
            if (ecu.requests()[i].service.startsWith('\x3B')) r.push_back(ecu.requests()[i].service.toHex().toUpper());
        return r;
    };
    auto prefissi = [](const std::vector<QByteArray>& v) {
        std::vector<QByteArray> r;
        for (const QByteArray& q : v) r.push_back(q.left(4));
        return r;
    };
    auto motore = [this] {
        auto& p = static_cast<T_Impianto&>(*pagina_);
        EXPECT_EQ(ParametriImpianto.Cilindrata.ValoreLetto, 1400);
        ASSERT_GE(p.ListaIniettori.ListCount(), 2);
        p.ListaIniettori.SetListIndex(p.ListaIniettori.ListIndex() == 1 ? 0 : 1);
        p.ListaIniettori.Click();
        cambi::Digito(p.Cilindrata, QStringLiteral("1800"));
        ASSERT_TRUE(ControlloCambiamentiMotore());
    };
    // The reference: the same change, a plain Yes.
    primaDelCambio_ = motore;
    ASSERT_TRUE(AproECambio());
    size_t da = ecu.requests().size();
    const Cella semplice = EscoSi();
    ASSERT_FALSE(semplice.aperta);
    const std::vector<QByteArray> prima = scritte(da);
    ASSERT_EQ(prefissi(prima), (std::vector<QByteArray>{"3BB4", "3BC5", "3BC6", "3BCC", "3BDB"}));

    primaDelCambio_ = motore;
    ASSERT_TRUE(AproECambio());
    ecusim::FaultRule rifiuto = ecusim::FaultRule::Negative(0x22, 0x3B, 1);
    rifiuto.sub = 0xC5;
    ecu.addFault(rifiuto);
    da = ecu.requests().size();
    const Cella rifiutata = EscoSi();
    EXPECT_TRUE(rifiutata.aperta);
    EXPECT_FALSE(rifiutata.spunta);
    EXPECT_EQ(rifiutata.riga, Avviso("USCITA_NON_SCRITTA"));
    EXPECT_EQ(scritte(da), std::vector<QByteArray>(prima.begin(), prima.begin() + 2));
    ASSERT_TRUE(Aperta());

    if (m().DurataNeg.Enabled()) Scatta(m().DurataNeg);
    da = ecu.requests().size();
    const Cella ancora = EscoSi();
    EXPECT_FALSE(ancora.aperta);
    EXPECT_TRUE(ancora.spunta);
    EXPECT_TRUE(ancora.riga.isEmpty()) << ancora.riga.toStdString();
    EXPECT_EQ(scritte(da), prima);
}

using UscitaGuidata = UscitaPagine;

// The forward of a guided step, in the same states: no question, nothing
// ticked; the frames of the plain forward, the step left only on their
// acknowledgement, the page kept on its step with its values otherwise.
TEST_P(UscitaGuidata, EveryStateWritesThePageShownAndMovesOnOnlyOnTheAcknowledgement) {
    const QString nonScritta = Avviso("USCITA_NON_SCRITTA");
    const QString inAttesa = Avviso("USCITA_IN_ATTESA");
    guidata_ = true;
    auto lasciata = [](const Cella& c) {
        EXPECT_FALSE(c.aperta);
        EXPECT_FALSE(c.spunta);
        EXPECT_TRUE(c.riga.isEmpty()) << c.riga.toStdString();
        EXPECT_EQ(PassoGuidato, kPassoOltre + 1);
    };

    ASSERT_TRUE(AproECambio());
    const Cella semplice = Proseguo();
    lasciata(semplice);
    ASSERT_FALSE(semplice.scritte.empty());

    {
        SCOPED_TRACE("a new link over the page, then forward");
        ASSERT_TRUE(AproECambio());
        Perdo();
        Ricollego();
        const Cella c = Proseguo();
        lasciata(c);
        EXPECT_EQ(c.scritte, semplice.scritte);
    }
    {
        SCOPED_TRACE("forward while the link is down");
        ASSERT_TRUE(AproECambio());
        Perdo();
        const size_t da = ecu.requests().size();
        domande.clear();
        GetParam()->avanti(*pagina_);
        NessunaDomandaDiUscita();
        const Cella attesa = Fotografo(da);
        ASSERT_TRUE(attesa.aperta);
        EXPECT_TRUE(attesa.scritte.empty());
        EXPECT_EQ(attesa.riga, inAttesa);
        EXPECT_EQ(GetParam()->riga->mostrato(*pagina_), cambiato_);
        RicollegoSoltanto();
        Fino();
        const Cella dopo = Fotografo(da);
        lasciata(dopo);
        EXPECT_EQ(dopo.scritte, semplice.scritte);
    }
    for (Guasto stato : {Guasto::Rifiutata, Guasto::Persa}) {
        SCOPED_TRACE(stato == Guasto::Rifiutata ? "the forward refused after a new link" : "the forward write lost");
        ASSERT_TRUE(AproECambio());
        Perdo();
        Ricollego();
        ecu.addFault(stato == Guasto::Rifiutata ? ecusim::FaultRule::Negative(0x22, 0x3B, -1)
                                               : ecusim::FaultRule::Silent(0x3B, 1));
        const Cella fallita = Proseguo();
        if (stato == Guasto::Persa) {
            RilettoDopoPerdita();
            Fino();
        }
        EXPECT_TRUE(fallita.scritto);
        EXPECT_EQ(AvvisoPagina, nonScritta);
        if (m().DurataNeg.Enabled()) Scatta(m().DurataNeg);
        EXPECT_EQ(m().Segnalazione1.Caption(), nonScritta);
        ASSERT_TRUE(Aperta());
        EXPECT_TRUE(ModoGuidato);
        EXPECT_TRUE(pagina_->Enabled());
        EXPECT_EQ(GetParam()->riga->mostrato(*pagina_), cambiato_);
        // Forward again writes the page again.
        ecu.clearFaults();
        const Cella ancora = Proseguo();
        lasciata(ancora);
        EXPECT_EQ(ancora.scritte, semplice.scritte);
    }
}

// The ECU took the exit and the image did not take the page: the exit is
// not taken. The warning says so, nothing is ticked, the page stays open with
// its values; with the image writable again Exit, Yes writes the page's exit
// again, saves it and ticks.
using ImmagineUscita = UscitaPagine;

TEST_P(ImmagineUscita, AnImageThatDoesNotTakeTheSaveLeavesThePageOpenAndUnticked) {
    const PaginaUscita& pg = *GetParam();
    const QString avviso = Avviso("USCITA_IMMAGINE_NON_SALVATA");
    ASSERT_FALSE(avviso.isEmpty());
    auto immagine = [] {
        QFile f(PercorsoImmagineMappa());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };

    // The reference: the plain Yes, its frames and the image it leaves.
    ASSERT_TRUE(AproECambio());
    const Cella semplice = EscoSi();
    ASSERT_FALSE(semplice.aperta);
    ASSERT_TRUE(semplice.spunta);
    const QByteArray salvata = immagine();

    ASSERT_TRUE(AproECambio());
    // An earlier exit of the page ticked it.
    PagineModificate[size_t(pg.riga->opzione)] = true;
    system::RecordFile::SimulateFailures(1);
    const Cella fallita = EscoSi();
    system::RecordFile::SimulateFailures(0);
    EXPECT_EQ(fallita.scritte, semplice.scritte);
    ASSERT_TRUE(fallita.aperta);
    EXPECT_FALSE(fallita.spunta);
    EXPECT_EQ(fallita.riga, avviso);
    if (m().DurataNeg.Enabled()) Scatta(m().DurataNeg);
    EXPECT_EQ(m().Segnalazione1.Caption(), avviso);
    EXPECT_TRUE(pagina_->Enabled());
    EXPECT_EQ(pg.riga->mostrato(*pagina_), cambiato_);

    const Cella ancora = EscoSi();
    EXPECT_EQ(ancora.scritte, semplice.scritte);
    EXPECT_FALSE(ancora.aperta);
    EXPECT_TRUE(ancora.spunta);
    EXPECT_TRUE(ancora.riga.isEmpty()) << ancora.riga.toStdString();
    EXPECT_EQ(immagine(), salvata);
}

using cambi::come;

PaginaUscita Riga(const char* nome, bool scriveCambiando = false, bool rilegge = false) {
    return {&cambi::Riga(nome), nome, scriveCambiando, rilegge};
}
// The deformation page's row in the NRK edition.
PaginaUscita RigaNRK() {
    PaginaUscita r = Riga("deformation", true);
    r.nome = "deformation NRK";
    r.nrk = true;
    return r;
}

const PaginaUscita kPagine[] = {
    Riga("installation"),
    Riga("tank"),
    Riga("changeover", true),
    Riga("transients", true),
    Riga("deformation", true),
    RigaNRK(),
    Riga("lambda"),
    Riga("OBD set-up"),
    Riga("fine tuning", true),
    Riga("RPM"),
    Riga("MAP"),
    Riga("petrol"),
    Riga("automatic calibration"),
    Riga("VSR", true, true),
};

// The rows of the pages that are steps of the guided session, with their forward.
const std::vector<PaginaUscita>& RigheGuidate() {
    static const std::vector<PaginaUscita> righe = [] {
        std::vector<PaginaUscita> v;
        auto riga = [&v](const char* nome, std::function<void(forms::Form&)> avanti) {
            for (const PaginaUscita& p : kPagine)
                if (std::string_view(p.nome) == nome) {
                    v.push_back(p);
                    v.back().avanti = std::move(avanti);
                }
            return &v.back();
        };
        riga("installation", [](forms::Form& f) { come<T_Impianto>(f).AvantiTar.Click(); });
        riga("RPM", [](forms::Form& f) { come<T_Giri>(f).AvantiTar.Click(); });
        riga("MAP", [](forms::Form& f) { come<PaginaSensore>(f).AvantiTar_Click(); });
        riga("petrol", [](forms::Form& f) { come<PaginaSensore>(f).AvantiTar_Click(); });
        PaginaUscita* tps = riga("automatic calibration", [](forms::Form& f) { come<T_TPS>(f).AvantiTar_Click(); });
        // The step's run stood in for as done: no run started, forward enabled.
        tps->primaDelCambio = [] {
            ASSERT_EQ(TaraturaInCorso, -1);
            Automappatura.AvvioPendente = false;
            Automappatura.DaEseguire = false;
        };
        return v;
    }();
    return righe;
}

constexpr auto NomeRiga = cambi::NomeRiga<PaginaUscita>;

INSTANTIATE_TEST_SUITE_P(Pagine, UscitaPagine, ::testing::ValuesIn([] {
                             std::vector<const PaginaUscita*> v;
                             for (const PaginaUscita& p : kPagine) v.push_back(&p);
                             return v;
                         }()),
                         NomeRiga);
// The installation's row on an ECU holding a 1400 displacement.
const PaginaUscita kImpianto1400 = [] {
    PaginaUscita r = kPagine[0];
    r.preparo = [](cambi::BancoCambi& b) { b.Memoria({{166, 1400}}); };
    return r;
}();
INSTANTIATE_TEST_SUITE_P(Pagine, RitentoImpianto, ::testing::Values(&kImpianto1400), NomeRiga);
INSTANTIATE_TEST_SUITE_P(Pagine, UscitaGuidata, ::testing::ValuesIn([] {
                             std::vector<const PaginaUscita*> v;
                             for (const PaginaUscita& p : RigheGuidate()) v.push_back(&p);
                             return v;
                         }()),
                         NomeRiga);

INSTANTIATE_TEST_SUITE_P(Pagine, ImmagineUscita, ::testing::ValuesIn([] {
                             // The pages whose image is saved once the ECU took the exit.
                             std::vector<const PaginaUscita*> v;
                             for (const PaginaUscita& p : kPagine)
                                 for (std::string_view n : {"tank", "changeover", "VSR", "deformation", "transients",
                                                            "RPM", "OBD set-up", "fine tuning", "automatic calibration",
                                                            "installation", "lambda", "MAP", "petrol"})
                                     if (n == p.nome) v.push_back(&p);
                             return v;
                         }()),
                         NomeRiga);

}  // namespace
}  // namespace cadrix::test
