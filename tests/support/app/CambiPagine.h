// The pages that write, one row each, for the tables that try a page's exit
// or a new link over its values: the test ECU set up for the page (preparo),
// the change on the page as read (cambio), a second change made on a later
// visit (cambioAncora), what the page shows of it (mostrato), the exit, and
// the frames the page's shown values imply over the blocks as the ECU
// answered them at the opening (blocco). The rows run on BancoCambi.
#pragma once
#include "support/app/BancoPaginaImpianto.h"

#include "calibration/CalibrazioneGas.h"
#include "calibration/Stato.h"
#include "campione/CampioneEOBD.h"
#include "base/Stato.h"
#include "ecusim/Automappatura.h"
#include "ecusim/Commutazione.h"
#include "ecusim/Deformazione.h"
#include "ecusim/Impianto.h"
#include "ecusim/Iniettori.h"
#include "ecusim/Lambda.h"
#include "ecusim/SegnaleGiri.h"
#include "ecusim/Sensori.h"
#include "ecusim/Serbatoio.h"
#include "ecusim/Transitori.h"
#include "ecusim/VSR.h"
#include "ecusim/Veicolo.h"
#include "link/Stato.h"
#include "livedata/Stato.h"
#include "obd/TabellaPID.h"
#include "pages/autocal/ModiLight.h"
#include "pages/autocal/Registrazione.h"
#include "pages/autocal/T_TPS.h"
#include "pages/guided/PaginaSensore.h"
#include "pages/guided/Registrazione.h"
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
#include "platform/forms/ListBox.h"
#include "platform/forms/TextBox.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cadrix::test::cambi {

template <class P>
P& come(forms::Form& f) {
    return static_cast<P&>(f);
}

// Typed into a box as the technician does: focus, text, validation, focus lost.
inline void Digito(forms::TextBox& t, const QString& testo) {
    if (t.GotFocus) t.GotFocus();
    t.SetText(testo);
    bool annulla = false;
    if (t.Validate) t.Validate(annulla);
    if (!annulla && t.LostFocus) t.LostFocus();
}

// The bench the rows run on: the installation page's bench with what the
// rows set up and read.
class BancoCambi : public BancoPaginaImpianto {
public:
    void Memoria(std::initializer_list<std::pair<int, uint16_t>> parole) {
        for (auto [n, v] : parole) ecu.memory().setWord(0xE0000 + 2 * uint32_t(n - 1), v);
    }
    ecusim::Ecu& Ecu() { return ecu; }
    ecusim::SampleInstallation& Impianto() { return s; }
    const ecusim::SampleEcu& Campione() { return *campione_; }
    std::shared_ptr<ecusim::Engine>& Motore() { return motore; }
    bool Letture() { return LettureFinite(); }
    bool Attendo(const std::function<bool()>& fatto) { return Scorro(fatto, 400); }
    QString Cartella() { return folder.path(); }
    // The pressure sensors' blocks and live record, installed once for the ECU.
    void Pressioni() {
        if (!pressioni_) pressioni_ = ecusim::InstallPressureSensors(ecu);
        pressioni_->hold({10, 200, 300, 850, 1, 0, 0});
    }
    // The ECU's answers, as they stand now, to the page's reads so far.
    void FotografoLetture() {
        letti_.clear();
        for (const ecusim::Request& r : ecu.requests())
            if (r.service.startsWith('\x21') && r.service.size() <= 3 && !letti_.count(r.service))
                letti_[r.service] = ecu.service(0x21)(ecu, r.service);
    }
    // The answer to the read `richiesta` (hex) at the last FotografoLetture:
    // the data after 61 and the identifier.
    QByteArray Letto(const char* richiesta) const {
        auto i = letti_.find(QByteArray::fromHex(richiesta));
        return i == letti_.end() ? QByteArray() : i->second.mid(2);
    }

    // The image as the ECU's memory holds it now, taken as read.
    bool ImmagineDallaMemoria() {
        QFile f(PercorsoImmagineMappa());
        if (!f.open(QIODevice::WriteOnly)) return false;
        f.write(ImmagineAttesa());
        ImmagineLetta = true;
        return true;
    }

protected:
    std::shared_ptr<ecusim::PressureScript> pressioni_;
    std::map<QByteArray, QByteArray> letti_;
};

// A frame the tables match, upper-case hex; "??" a byte the page works out
// (a conversion of the values shown) that the table does not rebuild.
inline bool Combacia(const QByteArray& scritta, const QByteArray& attesa) {
    if (scritta.size() != attesa.size()) return false;
    for (int i = 0; i + 1 < attesa.size(); i += 2)
        if (attesa.mid(i, 2) != "??" && attesa.mid(i, 2) != scritta.mid(i, 2)) return false;
    return true;
}
// The block a frame writes: its identifier, with the index for the indexed
// blocks (a probe's 0xBA, a table row's 0xB5).
inline QByteArray BloccoDi(const QByteArray& scritta) {
    return scritta.startsWith("3BB5") || scritta.startsWith("3BBA") ? scritta.left(6) : scritta.left(4);
}

// A write of block `lid`: the data the ECU gave for `lettura` from byte `da`
// on, with the changes `cambio` makes (what the page shows), upper-case hex;
// the bytes of `ignoti` (first, count) as "??".
inline QByteArray Blocco(const BancoCambi& b, const char* lettura, uint8_t lid, int da,
                         const std::function<void(QByteArray&)>& cambio = {},
                         std::initializer_list<std::pair<int, int>> ignoti = {}) {
    QByteArray d = b.Letto(lettura);
    if (d.size() <= da) return {};
    d = d.mid(da);
    if (cambio) cambio(d);
    QByteArray h = (QByteArray(1, '\x3B') + char(lid) + d).toHex().toUpper();
    for (auto [primo, n] : ignoti) h.replace(4 + 2 * primo, 2 * n, QByteArray(2 * n, '?'));
    return h;
}
inline void Bit(QByteArray& d, int i, uint8_t maschera, bool acceso) {
    d[i] = char(acceso ? uint8_t(d[i]) | maschera : uint8_t(d[i]) & ~maschera);
}
inline void Parola(QByteArray& d, int i, int v) {
    d[i] = char(v & 0xFF);
    d[i + 1] = char((v >> 8) & 0xFF);
}

// A table row's name as a test name: every character that is not a letter or
// a digit an underscore.
template <class R>
std::string NomeRiga(const ::testing::TestParamInfo<const R*>& i) {
    std::string n = i.param->nome;
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
}

struct RigaPagina {
    const char* nome;
    int16_t opzione;
    const char* finestra;
    // The test ECU's memory and blocks for the page; empty, the sample's.
    std::function<void(BancoCambi&)> preparo;
    // A change as the technician makes it, on the page as read.
    std::function<void(BancoCambi&, forms::Form&)> cambio;
    // What the page shows of that change.
    std::function<QString(forms::Form&)> mostrato;
    std::function<void(forms::Form&)> esco;
    // The exit frames of the blocks the change lands in, as the page's shown
    // values imply them over the reads at the opening (FotografoLetture).
    std::function<std::vector<QByteArray>(BancoCambi&, forms::Form&)> blocco;
    // A change of a later visit, unlike `cambio` on what the ECU took from
    // it; empty, `cambio` again.
    std::function<void(BancoCambi&, forms::Form&)> cambioAncora{};
    const char* famiglia = "VLA";
    // The image with no diagnosis enabled: the page asks nothing of it on opening.
    bool diagnosiSpenta = false;
};

// Installation: the first probe's signal switched.
inline void CambioImpianto(BancoCambi&, forms::Form& f) {
    auto& p = come<T_Impianto>(f);
    p.SegnaleLambda1.SetEnabled(true);
    p.SegnaleLambda1.SetListIndex(p.SegnaleLambda1.ListIndex() == 1 ? 0 : 1);
}
inline QString MostratoImpianto(forms::Form& f) { return QString::number(come<T_Impianto>(f).SegnaleLambda1.ListIndex()); }

// Changeover: the first box typed.
inline void PreparoCommutazione(BancoCambi& b) {
    ecusim::UseChangeoverSample(b.Ecu().memory());
    ecusim::InstallChangeover(b.Ecu(), {});
}
inline void CambioCommutazione(BancoCambi&, forms::Form& f) {
    Digito(come<Commutazione>(f).DatoComm(0), QStringLiteral("12"));
}
inline QString MostratoCommutazione(forms::Form& f) { return come<Commutazione>(f).DatoComm(0).Text().trimmed(); }

// Transients: the second release box typed.
inline void PreparoTransitori(BancoCambi& b) {
    ecusim::UseLambdaProbes(b.Ecu(), ecusim::HasLambda(b.Campione(), 0), ecusim::HasLambda(b.Campione(), 1));
    ecusim::InstallTransients(b.Ecu(), b.Motore(), {});
    for (int& v : b.Impianto().curvaOL) v = 1024;
    b.Ecu().setRecord(0xDB, ecusim::BlockDB(b.Impianto()));
}
inline void CambioTransitori(BancoCambi&, forms::Form& f) {
    Digito(come<TranRil>(f).DatoRComm[1], QStringLiteral("1500"));
}
inline QString MostratoTransitori(forms::Form& f) { return come<TranRil>(f).DatoRComm[1].Text().trimmed(); }

// Deformation: the first probe chosen, the strategy switched.
inline void PreparoDeformazione(BancoCambi& b) {
    ecusim::UseLambdaProbes(b.Ecu(), true, true);
    ecusim::InstallDeformation(b.Ecu(), b.Motore(), {true, true, 29});
}
inline void CambioDeformazione(BancoCambi& b, forms::Form& f) {
    auto& d = come<Deformazione>(f);
    d.SondaInMem[0].SetValue(true);
    b.Letture();
    d.AbilDef.SetValue(d.AbilDef.Value() == forms::vbChecked ? forms::vbUnchecked : forms::vbChecked);
}
inline QString MostratoDeformazione(forms::Form& f) { return QString::number(come<Deformazione>(f).AbilDef.Value()); }

// Lambda: the first probe's inversion switched.
inline void PreparoLambda(BancoCambi& b) {
    ecusim::UseLambdaProbes(b.Ecu(), ecusim::HasLambda(b.Campione(), 0), ecusim::HasLambda(b.Campione(), 1));
    b.Memoria({{163, 0x30}, {164, 3}, {162, 1}, {260, 4}, {261, 100}, {262, 900}, {263, 200}, {264, 450}});
}
inline void CambioLambda(BancoCambi&, forms::Form& f) {
    auto& p = come<T_Lambda>(f);
    p.DirInvPre1[1].SetValue(!p.DirInvPre1[1].Value());
}
inline QString MostratoLambda(forms::Form& f) { return QString::number(come<T_Lambda>(f).DirInvPre1[1].Value()); }

// OBD set-up: the defaults applied over the ECU's own list.
inline void PreparoParOBD(BancoCambi& b) {
    QString perche;
    ASSERT_GT(campione::CreoDatabaseEOBDCampione(QStringLiteral(CADRIX_DATI_DIR "/CAMPIONE_EOBD"), b.Cartella(),
                                                 NomeDatabaseEOBD, &perche),
              0);
    CostruiscoTabellaPID();
    // The ECU's list other than the defaults, MEMORY 6 off (no PID 0x01 added).
    ecusim::InstallVehicle(b.Ecu(), b.Motore(), {.polled = {0x0C, 0x0D}});
    b.Motore()->obdMode6 = 0;
}
inline void CambioParOBD(BancoCambi& b, forms::Form& f) {
    auto& p = come<T_ParOBD>(f);
    // The lists shown once the page's link to the vehicle is set up.
    ASSERT_TRUE(b.Attendo([&] {
        return p.BoxParOBD.Enabled() && p.ElencoPIDRichiesti.ListCount() > 0 && CodiceAtteso == -1 && PossoInviare;
    }));
    p.AbilDefault_Click();
}
inline QString MostratoParOBD(forms::Form& f) {
    const forms::ListBox& l = come<T_ParOBD>(f).ElencoPIDRichiesti;
    QStringList v;
    for (int32_t i = 0; i < l.ListCount(); ++i) v << l.List(i);
    return v.join(QLatin1Char('|'));
}

// Fine tuning: the driving slider moved.
inline void PreparoAffinamento(BancoCambi& b) {
    ecusim::InstallInjectors(b.Ecu(), b.Motore(), {4, 3});
    ecusim::InstallMapping(b.Ecu(), b.Motore(), std::make_shared<ecusim::Mapping>());
}
inline void CambioAffinamento(BancoCambi&, forms::Form& f) {
    come<ModiLight>(f).ModiM.SetValue(come<ModiLight>(f).ModiM.Value() + 10);
}
inline QString MostratoAffinamento(forms::Form& f) { return QString::number(come<ModiLight>(f).ModiM.Value()); }

// VSR: the smoothing switched.
inline void PreparoVSR(BancoCambi& b) {
    ecusim::InstallChangeover(b.Ecu());
    ecusim::InstallVsr(b.Ecu(), b.Motore(), {});
    b.Memoria({{163, 0x30}});
}
inline void CambioVSR(BancoCambi&, forms::Form& f) {
    auto& p = come<PagVSR>(f);
    p.chkSmoothOff.SetValue(p.chkSmoothOff.Value() == forms::vbChecked ? forms::vbUnchecked : forms::vbChecked);
}
inline QString MostratoVSR(forms::Form& f) { return QString::number(come<PagVSR>(f).chkSmoothOff.Value()); }


// Tank: the first threshold typed.
inline void PreparoSerbatoio(BancoCambi& b) {
    b.Memoria({{367, 45}, {368, 990}, {362, 7}, {363, 26}, {364, 45}, {365, 63}, {366, 85}, {360, 0}, {163, 0}, {164, 0},
               {161, 0}});
    ecusim::InstallTank(b.Ecu(), {1200, 1300});
}
inline void SogliaSerbatoio(forms::Form& f, const QString& testo) {
    auto& p = come<Serbatoio>(f);
    p.Livello_GotFocus(2);
    p.Livello[2].SetText(testo);
    bool annulla = false;
    p.Livello_Validate(2, annulla);
    if (!annulla) p.Livello_LostFocus(2);
}
inline QString MostratoSerbatoio(forms::Form& f) { return come<Serbatoio>(f).Livello[2].Text().trimmed(); }

// The pressure sensors' rows: the two electrical points set.
inline void PreparoSensore(BancoCambi& b, int primoPunto) {
    b.Pressioni();
    b.Memoria({{163, 0x38}, {164, 0x23}, {161, 0}, {primoPunto, 0}, {primoPunto + 1, 0}, {primoPunto + 2, 0},
               {primoPunto + 3, 0}});
}
// The sensor's block as read: the two points shown in their words, the
// conversion the page works out from them not rebuilt.
inline std::vector<QByteArray> BloccoSensore(const BancoCambi& b, const char* lettura, uint8_t lid,
                                             const ModelloSensorePressione& p) {
    return {Blocco(
        b, lettura, lid, 0,
        [&](QByteArray& d) {
            Parola(d, 9, int(p.El0.Valore));
            Parola(d, 13, int(p.El1.Valore));
        },
        {{0, 6}, {11, 2}, {15, 2}})};
}

// Every page that writes, once.
inline const std::vector<RigaPagina>& Righe() {
    static const std::vector<RigaPagina> righe = {
        {"installation", kT_Impianto, kFinestraT_Impianto, {}, &CambioImpianto, &MostratoImpianto,
         [](forms::Form& f) { come<T_Impianto>(f).Esci.Click(); },
         // B4 and C6 as read, C5 with the first probe's signal (bit 4 of the installation byte) as shown.
         [](BancoCambi& b, forms::Form& f) {
             return std::vector<QByteArray>{
                 Blocco(b, "21B4", 0xB4, 0),
                 Blocco(b, "21C5", 0xC5, 0,
                        [&](QByteArray& d) { Bit(d, 2, 0x10, come<T_Impianto>(f).SegnaleLambda1.ListIndex() == 1); }),
                 Blocco(b, "21C6", 0xC6, 0)};
         }},
        {"tank", kSerbatoio, kFinestraSerbatoio, &PreparoSerbatoio,
         [](BancoCambi&, forms::Form& f) { SogliaSerbatoio(f, QStringLiteral("8")); }, &MostratoSerbatoio,
         [](forms::Form& f) { come<Serbatoio>(f).Esci_Click(); },
         // B6 as read with the threshold shown in its third word; B7: block
         // 0x0205, 14 bytes, the same seven levels most significant byte first.
         [](BancoCambi& b, forms::Form& f) {
             QByteArray b6 = b.Letto("21B6").left(18);
             if (b6.size() < 14) return std::vector<QByteArray>{};
             Parola(b6, 4, MostratoSerbatoio(f).toInt());
             QByteArray b7("\x3B\xB7\x05\x02\x0E", 5);
             for (int i = 0; i < 14; i += 2) b7 += QByteArray() + b6[i + 1] + b6[i];
             return std::vector<QByteArray>{(QByteArray("\x3B\xB6", 2) + b6).toHex().toUpper(), b7.toHex().toUpper()};
         },
         [](BancoCambi&, forms::Form& f) { SogliaSerbatoio(f, QStringLiteral("9")); }},
        {"changeover", kCommutazione, kFinestraCommutazione, &PreparoCommutazione, &CambioCommutazione,
         &MostratoCommutazione, [](forms::Form& f) { come<Commutazione>(f).Esci_Click(); },
         // C3 as read, its first word the value shown; D3 as read.
         [](BancoCambi& b, forms::Form& f) {
             return std::vector<QByteArray>{
                 Blocco(b, "21C3", 0xC3, 0, [&](QByteArray& d) { Parola(d, 0, MostratoCommutazione(f).toInt()); }),
                 Blocco(b, "21D3", 0xD3, 0)};
         },
         [](BancoCambi&, forms::Form& f) { Digito(come<Commutazione>(f).DatoComm(0), QStringLiteral("14")); }},
        {"transients", kTranRil, kFinestraTranRil, &PreparoTransitori, &CambioTransitori, &MostratoTransitori,
         [](forms::Form& f) { come<TranRil>(f).Esci_Click(); },
         // C9, the release block as read, its second word the value shown.
         [](BancoCambi& b, forms::Form& f) {
             return std::vector<QByteArray>{
                 Blocco(b, "21C9", 0xC9, 3, [&](QByteArray& d) { Parola(d, 2, MostratoTransitori(f).toInt()); })};
         },
         [](BancoCambi&, forms::Form& f) { Digito(come<TranRil>(f).DatoRComm[1], QStringLiteral("1600")); }},
        {"deformation", kDeformazione, kFinestraDeformazione, &PreparoDeformazione, &CambioDeformazione,
         &MostratoDeformazione, [](forms::Form& f) { come<Deformazione>(f).Esci_Click(); },
         // BA of the first probe as read, the deformation switch shown in bit 2 of its options.
         [](BancoCambi& b, forms::Form& f) {
             return std::vector<QByteArray>{Blocco(b, "21BA00", 0xBA, 0, [&](QByteArray& d) {
                 Bit(d, 4, 0x04, come<Deformazione>(f).AbilDef.Value() == forms::vbChecked);
             })};
         }},
        {"lambda", kT_Lambda, kFinestraT_Lambda, &PreparoLambda, &CambioLambda, &MostratoLambda,
         [](forms::Form& f) { come<T_Lambda>(f).Esci_Click(); },
         // BA of the first probe as read, the check box shown in bit 3 of its options; the second's as read.
         [](BancoCambi& b, forms::Form& f) {
             return std::vector<QByteArray>{
                 Blocco(b, "21BA00", 0xBA, 0,
                        [&](QByteArray& d) { Bit(d, 4, 0x08, come<T_Lambda>(f).DirInvPre1[1].Value()); }),
                 Blocco(b, "21BA01", 0xBA, 0)};
         },
         // The other button of the pair chosen.
         [](BancoCambi&, forms::Form& f) {
             auto& p = come<T_Lambda>(f);
             p.DirInvPre1[p.DirInvPre1[1].Value() ? 0 : 1].SetValue(true);
         }},
        {"OBD set-up", kT_ParOBD, kFinestraT_ParOBD, &PreparoParOBD, &CambioParOBD, &MostratoParOBD,
         [](forms::Form& f) { come<T_ParOBD>(f).Esci_Click(); },
         // DE, the count and the sixteen PID slots of the names shown.
         [](BancoCambi&, forms::Form& f) {
             const forms::ListBox& l = come<T_ParOBD>(f).ElencoPIDRichiesti;
             QByteArray pid;
             for (int32_t i = 0; i < l.ListCount(); ++i)
                 for (const RecordValoreOBD& v : TabellaValoriOBD)
                     if (v.PID != 0 && v.Nome.trimmed() == l.List(i)) {
                         pid.append(char(v.PID));
                         break;
                     }
             EXPECT_EQ(pid.size(), l.ListCount());
             return std::vector<QByteArray>{
                 (QByteArray("\x3B\xDE", 2) + char(pid.size()) + pid + QByteArray(16 - pid.size(), '\0')).toHex().toUpper()};
         },
         // MEMORY 6 switched.
         [](BancoCambi& b, forms::Form& f) {
             auto& p = come<T_ParOBD>(f);
             ASSERT_TRUE(b.Attendo([&] { return p.AbilM6.Enabled() && CodiceAtteso == -1 && PossoInviare; }));
             p.AbilM6.SetValue(p.AbilM6.Value() == 1 ? 0 : 1);
             p.AbilM6_Click();
         }},
        {"fine tuning", kModiLight, kFinestraModiLight, &PreparoAffinamento, &CambioAffinamento, &MostratoAffinamento,
         [](forms::Form& f) { come<ModiLight>(f).Esci_Click(); },
         // D0 in its write layout from the line as read: the ten bytes the
         // sliders move worked out by the page.
         [](BancoCambi& b, forms::Form&) {
             return std::vector<QByteArray>{Blocco(
                 b, "21D0", 0xD0, 0, [](QByteArray& d) { d = d.left(12) + d.mid(16, 2) + d.mid(19, 8); },
                 {{0, 8}, {20, 2}})};
         }},
        {"RPM", kT_Giri, kFinestraT_Giri,
         [](BancoCambi& b) {
             // The ECU's block at 50 %: the change to 12.5 % shows in the exit write.
             ecusim::UseRpmSignal(b.Ecu(), b.Campione());
             ecusim::SampleRpmSignal segnale = ecusim::RpmSignalOf(b.Campione());
             segnale.esponenteSafety = 1;
             b.Ecu().setRecord(0xC8, ecusim::BlockC8(segnale));
             b.Motore()->feedState = 1;
         },
         [](BancoCambi&, forms::Form& f) {
             auto& p = come<T_Giri>(f);
             p.Avanzate.Click();
             p.PercSafTON.SetListIndex(3);
             p.DatiTarRPM[5].SetText(QStringLiteral("6000"));
             p.TastoOKGiri[2].Click();
         },
         [](forms::Form& f) {
             auto& p = come<T_Giri>(f);
             return QStringLiteral("%1 %2").arg(p.PercSafTON.ListIndex()).arg(p.DatiTarRPM[5].Text().trimmed());
         },
         [](forms::Form& f) { come<T_Giri>(f).Esci_Click(); },
         // C8 as read, the safety percentage shown in byte 15.
         [](BancoCambi& b, forms::Form& f) {
             return std::vector<QByteArray>{Blocco(b, "21C8", 0xC8, 0, [&](QByteArray& d) {
                 d[15] = char(come<T_Giri>(f).PercSafTON.ListIndex());
             })};
         },
         [](BancoCambi&, forms::Form& f) {
             auto& p = come<T_Giri>(f);
             p.Avanzate.Click();
             p.PercSafTON.SetListIndex(2);
             p.TastoOKGiri[2].Click();
         },
         "S&R", true},
        {"MAP", kT_MAP, kFinestraT_MAP, [](BancoCambi& b) { PreparoSensore(b, 408); },
         [](BancoCambi&, forms::Form&) {
             ParametriMAP.El0.Valore = 200;
             ParametriMAP.El1.Valore = 800;
         },
         [](forms::Form&) { return QStringLiteral("%1 %2").arg(ParametriMAP.El0.Valore).arg(ParametriMAP.El1.Valore); },
         [](forms::Form& f) { come<PaginaSensore>(f).Esci_Click(); },
         [](BancoCambi& b, forms::Form&) { return BloccoSensore(b, "21D9", 0xD9, ParametriMAP); }},
        {"petrol", kT_PressBenz, kFinestraT_PressBenz, [](BancoCambi& b) { PreparoSensore(b, 412); },
         [](BancoCambi&, forms::Form&) {
             ParametriPressBenz.El0.Valore = 200;
             ParametriPressBenz.El1.Valore = 800;
         },
         [](forms::Form&) {
             return QStringLiteral("%1 %2").arg(ParametriPressBenz.El0.Valore).arg(ParametriPressBenz.El1.Valore);
         },
         [](forms::Form& f) { come<PaginaSensore>(f).Esci_Click(); },
         [](BancoCambi& b, forms::Form&) { return BloccoSensore(b, "21DA", 0xDA, ParametriPressBenz); }},
        {"automatic calibration", kT_TPS, kFinestraT_TPS, &PreparoAffinamento,
         [](BancoCambi&, forms::Form&) {
             ParametriCalibrazioneGas.Q.Valore = ParametriCalibrazioneGas.Q.ValoreLetto + 0.5;
         },
         [](forms::Form&) { return QString::number(ParametriCalibrazioneGas.Q.Valore); },
         [](forms::Form& f) { come<T_TPS>(f).Esci_Click(); },
         // CC as read; D0 in its write layout from the line as read, the
         // three bytes of the line's offset worked out by the page.
         [](BancoCambi& b, forms::Form&) {
             return std::vector<QByteArray>{
                 Blocco(b, "21CC", 0xCC, 0),
                 Blocco(
                     b, "21D0", 0xD0, 0, [](QByteArray& d) { d = d.left(12) + d.mid(16, 2) + d.mid(19, 8); },
                     {{5, 3}})};
         }},
        {"VSR", kPagVSR, kFinestraPagVSR, &PreparoVSR, &CambioVSR, &MostratoVSR,
         [](forms::Form& f) { come<PagVSR>(f).Esci_Click(); },
         // D3 as read, the smoothing switch shown in bit 4 of its first byte.
         [](BancoCambi& b, forms::Form& f) {
             return std::vector<QByteArray>{Blocco(b, "21D3", 0xD3, 0, [&](QByteArray& d) {
                 Bit(d, 0, 0x10, come<PagVSR>(f).chkSmoothOff.Value() == forms::vbChecked);
             })};
         }},
    };
    return righe;
}

// The row named `nome`.
inline const RigaPagina& Riga(std::string_view nome) {
    for (const RigaPagina& r : Righe())
        if (nome == r.nome) return r;
    ADD_FAILURE() << "no row " << nome;
    return Righe().front();
}

// The exit's writes against `blocco`: each block of `blocco` written by the
// exit (`scritte`) or, where the exit wrote none of it, as the page was
// changed (`cambiando`); every write of it the frame expected.
inline ::testing::AssertionResult ScritteDelBlocco(const std::vector<QByteArray>& scritte,
                                                   const std::vector<QByteArray>& blocco,
                                                   const std::vector<QByteArray>& cambiando = {}) {
    if (blocco.empty()) return ::testing::AssertionFailure() << "no block";
    for (const QByteArray& atteso : blocco) {
        auto delBlocco = [&](const std::vector<QByteArray>& v) {
            std::vector<QByteArray> r;
            for (const QByteArray& q : v)
                if (BloccoDi(q) == BloccoDi(atteso)) r.push_back(q);
            return r;
        };
        std::vector<QByteArray> q = delBlocco(scritte);
        if (q.empty()) q = delBlocco(cambiando);
        if (q.empty()) return ::testing::AssertionFailure() << atteso.toStdString() << " not written";
        for (const QByteArray& w : q)
            if (!Combacia(w, atteso))
                return ::testing::AssertionFailure() << w.toStdString() << " written, " << atteso.toStdString()
                                                     << " expected";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace cadrix::test::cambi
