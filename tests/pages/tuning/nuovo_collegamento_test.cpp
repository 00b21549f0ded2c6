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

struct PaginaTenuta {
    const char* nome;
    int16_t opzione;
    const char* finestra;
    std::function<void(class NuovoCollegamento&)> preparo;
    // A change as the technician makes it, on the page as read.
    std::function<void(class NuovoCollegamento&, forms::Form&)> cambio;
    // What the page shows of that change.
    std::function<QString(forms::Form&)> mostrato;
    std::function<void(forms::Form&)> esco;
    // How Yes ends after the new link.
    enum Esito {
        Scrive,    // the page's values written, the tick on their acknowledgement
        Riletta,   // changes written as they were made and read back on the new link: the tick
    } esito = Scrive;
    // A frame its Yes must write (Scrive), built from what the page shows.
    std::function<QByteArray(class NuovoCollegamento&, forms::Form&)> scritturaAttesa{};
    // Opened again, what brings the change into view (a probe chosen, say).
    std::function<void(class NuovoCollegamento&, forms::Form&)> riaperta{};
};

enum class Momento { PrimaDellUscita, SottoLaDomanda };

struct Caso {
    const PaginaTenuta* pagina;
    Momento momento;
};

class NuovoCollegamento : public BancoPaginaImpianto, public ::testing::WithParamInterface<Caso> {
public:
    void Memoria(std::initializer_list<std::pair<int, uint16_t>> parole) {
        for (auto [n, v] : parole) ecu.memory().setWord(0xE0000 + 2 * uint32_t(n - 1), v);
    }
    std::shared_ptr<ecusim::Engine>& Motore() { return motore; }
    // The ECU's answer to a read of the page (hex request), as it stood when
    // the page had read it: the data after 61 and the identifier.
    // The frames the change wrote as it was made.
    const std::vector<QByteArray>& ScrittureDelCambio() const { return delCambio_; }
    QByteArray Letto(const char* richiesta) const {
        auto i = letti_.find(QByteArray::fromHex(richiesta));
        return i == letti_.end() ? QByteArray() : i->second.mid(2);
    }
    void FotografoLetture() {
        letti_.clear();
        for (const ecusim::Request& r : ecu.requests())
            if (r.service.startsWith('\x21') && r.service.size() <= 3 && !letti_.count(r.service))
                letti_[r.service] = ecu.service(0x21)(ecu, r.service);
    }
    bool Letture() { return LettureFinite(); }
    bool Attendo(const std::function<bool()>& fatto) { return Scorro(fatto, 400); }
    ecusim::Ecu& Ecu() { return ecu; }
    ecusim::SampleInstallation& Impianto() { return s; }
    const ecusim::SampleEcu& Campione() { return *campione_; }
    QString Cartella() { return folder.path(); }

protected:
    std::map<QByteArray, QByteArray> letti_;
    std::vector<QByteArray> delCambio_;

public:

protected:
    bool ImmagineDallaMemoria() {
        QFile f(PercorsoImmagineMappa());
        if (!f.open(QIODevice::WriteOnly)) return false;
        f.write(ImmagineAttesa());
        ImmagineLetta = true;
        return true;
    }
    // The page chosen from the menu, its reads done and the page usable.
    forms::Form* Apro(const PaginaTenuta& pg) {
        ScelgoOpzione(pg.opzione);
        forms::Form* f = forms::FindForm(QLatin1String(pg.finestra));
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

TEST_P(NuovoCollegamento, TheChangeIsKeptWrittenOnYesAndTickedOnItsAcknowledgement) {
    const PaginaTenuta& pg = *GetParam().pagina;
    const bool sottoDomanda = GetParam().momento == Momento::SottoLaDomanda;
    ASSERT_TRUE(Centralina("VLA"));
    if (pg.preparo) pg.preparo(*this);
    ASSERT_TRUE(ImmagineDallaMemoria());
    PagineModificate.fill(false);
    forms::Form* f = Apro(pg);
    ASSERT_NE(f, nullptr);
    const QString letto = pg.mostrato(*f);
    FotografoLetture();
    const size_t primaDelCambio = ecu.requests().size();
    pg.cambio(*this, *f);
    AttendoLinea();
    delCambio_ = ScrittureDa(ecu, primaDelCambio);
    const QString cambiato = pg.mostrato(*f);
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
            EXPECT_EQ(pg.mostrato(*f), cambiato);
        };
    } else {
        PerdoECollego();
        perso = true;
        EXPECT_EQ(pg.mostrato(*f), cambiato);
    }
    // Every page that writes on Yes names the frame it must write.
    ASSERT_EQ(bool(pg.scritturaAttesa), pg.esito == PaginaTenuta::Scrive);
    const QByteArray attesa = pg.scritturaAttesa ? pg.scritturaAttesa(*this, *f) : QByteArray();
    if (pg.scritturaAttesa) {
        ASSERT_FALSE(attesa.isEmpty());
    }
    const size_t prima = ecu.requests().size();
    pg.esco(*f);
    box.mentre = {};
    EXPECT_TRUE(perso);
    // The question was asked (the change still stood at the exit).
    EXPECT_FALSE(domande.isEmpty());
    // Read back on the new link, the changes were already acknowledged.
    if (pg.esito != PaginaTenuta::Riletta) {
        EXPECT_FALSE(PagineModificate[size_t(pg.opzione)]) << "ticked before the acknowledgement";
    }
    auto aperta = [&] { return forms::FindForm(QLatin1String(pg.finestra)) == f; };
    ASSERT_TRUE(Scorro([&] { return !aperta() && CollegamentoAttivo && CodiceAtteso == -1 && PossoInviare; }, 600));
    const std::vector<QByteArray> scritte = ScrittureDa(ecu, prima);
    EXPECT_EQ(scritte.empty(), pg.esito == PaginaTenuta::Riletta);
    if (!attesa.isEmpty()) {
        EXPECT_NE(std::find(scritte.begin(), scritte.end(), attesa), scritte.end()) << attesa.toStdString();
    }
    EXPECT_TRUE(PagineModificate[size_t(pg.opzione)]);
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
    const QString riaperto = pg.opzione == kModiLight ? QStringLiteral("0") : cambiato;
    Scorro([&] { return pg.mostrato(*g) == riaperto; }, 100);
    EXPECT_EQ(pg.mostrato(*g), riaperto);
}

template <class P>
P& come(forms::Form& f) {
    return static_cast<P&>(f);
}

// A write of block `lid`: the data the ECU gave for `lettura` from byte `da`
// on, with the changes `cambio` makes (what the page shows), upper-case hex.
QByteArray Blocco(NuovoCollegamento& b, const char* lettura, uint8_t lid, int da,
                  const std::function<void(QByteArray&)>& cambio) {
    QByteArray d = b.Letto(lettura);
    if (d.size() <= da) return {};
    d = d.mid(da);
    cambio(d);
    return (QByteArray(1, '\x3B') + char(lid) + d).toHex().toUpper();
}
void Bit(QByteArray& d, int i, uint8_t maschera, bool acceso) {
    d[i] = char(acceso ? uint8_t(d[i]) | maschera : uint8_t(d[i]) & ~maschera);
}
void Parola(QByteArray& d, int i, int v) {
    d[i] = char(v & 0xFF);
    d[i + 1] = char((v >> 8) & 0xFF);
}

const PaginaTenuta kPagine[] = {
    {"installation", kT_Impianto, kFinestraT_Impianto, {}, &cambi::CambioImpianto<NuovoCollegamento>,
     &cambi::MostratoImpianto,
     [](forms::Form& f) { come<T_Impianto>(f).Esci.Click(); }, PaginaTenuta::Scrive,
     // 3B C5 as read, the first probe's signal (bit 4 of the installation byte) as shown.
     [](NuovoCollegamento& b, forms::Form& f) {
         return Blocco(b, "21C5", 0xC5, 0,
                       [&](QByteArray& d) { Bit(d, 2, 0x10, come<T_Impianto>(f).SegnaleLambda1.ListIndex() == 1); });
     }},
    {"changeover", kCommutazione, kFinestraCommutazione, &cambi::PreparoCommutazione<NuovoCollegamento>,
     &cambi::CambioCommutazione<NuovoCollegamento>, &cambi::MostratoCommutazione,
     [](forms::Form& f) { come<Commutazione>(f).Esci_Click(); }, PaginaTenuta::Scrive,
     // 3B C3 as read, its first word the value shown.
     [](NuovoCollegamento& b, forms::Form& f) {
         return Blocco(b, "21C3", 0xC3, 0, [&](QByteArray& d) {
             Parola(d, 0, come<Commutazione>(f).DatoComm(0).Text().trimmed().toInt());
         });
     }},
    {"OBD set-up", kT_ParOBD, kFinestraT_ParOBD, &cambi::PreparoParOBD<NuovoCollegamento>,
     &cambi::CambioParOBD<NuovoCollegamento>, &cambi::MostratoParOBD,
     [](forms::Form& f) { come<T_ParOBD>(f).Esci_Click(); }, PaginaTenuta::Scrive,
     // 3B DE, the count and the sixteen PID slots of the names shown.
     [](NuovoCollegamento&, forms::Form& f) {
         const forms::ListBox& l = come<T_ParOBD>(f).ElencoPIDRichiesti;
         QByteArray pid;
         for (int32_t i = 0; i < l.ListCount(); ++i)
             for (const RecordValoreOBD& v : TabellaValoriOBD)
                 if (v.PID != 0 && v.Nome.trimmed() == l.List(i)) {
                     pid.append(char(v.PID));
                     break;
                 }
         EXPECT_EQ(pid.size(), l.ListCount());
         return (QByteArray("\x3B\xDE", 2) + char(pid.size()) + pid + QByteArray(16 - pid.size(), '\0')).toHex().toUpper();
     }},
    {"VSR", kPagVSR, kFinestraPagVSR, &cambi::PreparoVSR<NuovoCollegamento>, &cambi::CambioVSR<NuovoCollegamento>,
     &cambi::MostratoVSR,
     [](forms::Form& f) { come<PagVSR>(f).Esci_Click(); }, PaginaTenuta::Riletta},
    {"lambda", kT_Lambda, kFinestraT_Lambda, &cambi::PreparoLambda<NuovoCollegamento>,
     &cambi::CambioLambda<NuovoCollegamento>, &cambi::MostratoLambda,
     [](forms::Form& f) { come<T_Lambda>(f).Esci_Click(); }, PaginaTenuta::Scrive,
     // 3B BA of the first probe as read, the check box shown in bit 3 of its options.
     [](NuovoCollegamento& b, forms::Form& f) {
         return Blocco(b, "21BA00", 0xBA, 0,
                       [&](QByteArray& d) { Bit(d, 4, 0x08, come<T_Lambda>(f).DirInvPre1[1].Value()); });
     }},
    {"transients", kTranRil, kFinestraTranRil, &cambi::PreparoTransitori<NuovoCollegamento>,
     &cambi::CambioTransitori<NuovoCollegamento>, &cambi::MostratoTransitori,
     [](forms::Form& f) { come<TranRil>(f).Esci_Click(); }, PaginaTenuta::Scrive,
     // 3B C9, the release block as read, its second word the value shown.
     [](NuovoCollegamento& b, forms::Form& f) {
         return Blocco(b, "21C9", 0xC9, 3,
                       [&](QByteArray& d) { Parola(d, 2, come<TranRil>(f).DatoRComm[1].Text().trimmed().toInt()); });
     }},
    {"deformation", kDeformazione, kFinestraDeformazione, &cambi::PreparoDeformazione<NuovoCollegamento>,
     &cambi::CambioDeformazione<NuovoCollegamento>, &cambi::MostratoDeformazione,
     [](forms::Form& f) { come<Deformazione>(f).Esci_Click(); }, PaginaTenuta::Scrive,
     // 3B BA of the first probe as read, the deformation switch shown in bit 2 of its options.
     [](NuovoCollegamento& b, forms::Form& f) {
         return Blocco(b, "21BA00", 0xBA, 0, [&](QByteArray& d) {
             Bit(d, 4, 0x04, come<Deformazione>(f).AbilDef.Value() == forms::vbChecked);
         });
     },
     [](NuovoCollegamento& b, forms::Form& f) {
         come<Deformazione>(f).SondaInMem[0].SetValue(true);
         b.Letture();
     }},
    {"fine tuning", kModiLight, kFinestraModiLight, &cambi::PreparoAffinamento<NuovoCollegamento>,
     &cambi::CambioAffinamento<NuovoCollegamento>, &cambi::MostratoAffinamento,
     [](forms::Form& f) { come<ModiLight>(f).Esci_Click(); }, PaginaTenuta::Scrive,
     // The line the slider wrote where it still stands: 3B D0 again.
     [](NuovoCollegamento& b, forms::Form&) {
         const auto& w = b.ScrittureDelCambio();
         EXPECT_EQ(w.size(), 1u);
         return w.size() == 1 && w[0].startsWith("3BD0") ? w[0] : QByteArray();
     }},
};

std::vector<Caso> casi() {
    std::vector<Caso> c;
    for (const PaginaTenuta& p : kPagine)
        for (Momento m : {Momento::PrimaDellUscita, Momento::SottoLaDomanda}) c.push_back({&p, m});
    return c;
}

INSTANTIATE_TEST_SUITE_P(Pagine, NuovoCollegamento, ::testing::ValuesIn(casi()), [](const auto& i) {
    std::string n = std::string(i.param.pagina->nome) +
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
    ASSERT_TRUE(Centralina("VLA"));
    if (pg.preparo) pg.preparo(*this);
    ASSERT_TRUE(ImmagineDallaMemoria());
    PagineModificate.fill(false);
    forms::Form* f = Apro(pg);
    ASSERT_NE(f, nullptr);
    FotografoLetture();
    const size_t primaDelCambio = ecu.requests().size();
    pg.cambio(*this, *f);
    AttendoLinea();
    delCambio_ = ScrittureDa(ecu, primaDelCambio);
    const QString cambiato = pg.mostrato(*f);
    PerdoECollego();
    const QByteArray attesa = pg.scritturaAttesa(*this, *f);
    ASSERT_FALSE(attesa.isEmpty());

    risposta = forms::vbYes;
    ecu.addFault(ecusim::FaultRule::Silent(0x3B, 1));
    domande.clear();
    pg.esco(*f);
    EXPECT_EQ(domande.size(), 1);
    ASSERT_TRUE(Scorro([this] { return m().TimeOutReq.Enabled() && CodiceAtteso != -1; }, 100));
    ASSERT_TRUE(TimeOut());
    RilettoDopoPerdita();
    Scorro([&] { return CollegamentoAttivo && CodiceAtteso == -1 && PossoInviare && f->Enabled(); }, 400);
    EXPECT_EQ(forms::FindForm(QLatin1String(pg.finestra)), f);
    EXPECT_TRUE(f->Enabled());
    EXPECT_EQ(pg.mostrato(*f), cambiato);
    EXPECT_FALSE(PagineModificate[size_t(pg.opzione)]);
    EXPECT_EQ(AvvisoPagina, LeggoTestoLingua("AVVISI", "USCITA_NON_SCRITTA"));

    domande.clear();
    const size_t prima = ecu.requests().size();
    pg.esco(*f);
    EXPECT_EQ(domande.size(), 1);
    ASSERT_TRUE(Scorro([&] { return forms::FindForm(QLatin1String(pg.finestra)) != f && CodiceAtteso == -1; }, 600));
    const std::vector<QByteArray> scritte = ScrittureDa(ecu, prima);
    EXPECT_NE(std::find(scritte.begin(), scritte.end(), attesa), scritte.end()) << attesa.toStdString();
    EXPECT_TRUE(PagineModificate[size_t(pg.opzione)]);
    EXPECT_TRUE(AvvisoPagina.isEmpty()) << AvvisoPagina.toStdString();
}

std::vector<Caso> riscritte() {
    std::vector<Caso> c;
    for (const PaginaTenuta& p : kPagine)
        if (std::string(p.nome) == "transients" || std::string(p.nome) == "deformation")
            c.push_back({&p, Momento::PrimaDellUscita});
    return c;
}

INSTANTIATE_TEST_SUITE_P(Pagine, RiscritturaPersa, ::testing::ValuesIn(riscritte()),
                         [](const auto& i) { return std::string(i.param.pagina->nome); });

}  // namespace
}  // namespace cadrix::test
