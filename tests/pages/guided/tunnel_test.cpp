// The guided session's start and end pages against the test ECU on the
// in-process line, with the test ECU's demonstration set in the program
// folder: the fuels by family, the software list, the checks that refuse
// before anything is sent, the whole run to the installation page, the
// refusals and the silence in the run, and the end page's two writes.
#include <gtest/gtest.h>

#include "base/Lingua.h"
#include "base/MsgBox1.h"
#include "base/Stato.h"
#include "ecusim/Demo.h"
#include "ecusim/Download.h"
#include "ecusim/Identificazioni.h"
#include "ecusim/Memory.h"
#include "ecusim/TabellaCentraline.h"
#include "link/ParametriCollegamento.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "link/Trama.h"
#include "pages/guided/FineTunnel.h"
#include "pages/guided/InizioTunnel.h"
#include "pages/guided/Registrazione.h"
#include "pages/guided/Stato.h"
#include "pages/guided/T_Impianto.h"
#include "platform/forms/Keys.h"
#include "platform/profile/Profile.h"
#include "platform/system/RecordFile.h"
#include "pages/programming/SRecord.h"
#include "pages/programming/Stato.h"
#include "shell/SeqFasato.h"
#include "support/app/Banco.h"

#include <QFile>
#include <functional>

namespace cadrix::test {
namespace {

using V = std::vector<QByteArray>;

// Runs the guided start and end pages against a simulated ECU, with the demonstration files in a
// temporary program folder. A test links a sample ECU with Collego, opens a page, presses its keys
// or buttons, then turns the program with Scorro until a condition holds. What the page did is
// judged from the requests and raw bytes sent, the ECU's memory, the files and the page's
// controls. Richieste and Scritti hand over what was sent since the last call, so a bare call to
// them empties the list before the step under test.
class Tunnel : public Banco {
protected:
    void SetUp() override {
        QString perche;
        // A negative result is the failure here and zero passes, unlike the true or false of the
        // demo files below; both put the reason in perche.
        ASSERT_GE(ecusim::FillEcuTable(folder.path(), NomeDatabaseSensori, &perche), 0) << perche.toStdString();
        ASSERT_TRUE(ecusim::WriteDemoFiles(folder.path(), NomeIniProdotti, &perche)) << perche.toStdString();
        ecusim::FillSample(ecu.memory());
        m().Show();
    }

    // The link up with the family's sample (its identification changed by `cambio`).
    void Collego(const char* famiglia, const std::function<void(ecusim::StandardRecord&)>& cambio = {}) {
        const ecusim::SampleEcu* c = ecusim::SampleOf(QLatin1String(famiglia));
        ASSERT_NE(c, nullptr);
        // A copy, so that cambio alters this link's identification and leaves the shared sample as
        // it is for the next case.
        ecusim::StandardRecord r = c->record;
        if (cambio) cambio(r);
        ecusim::UseSample(ecu, *c);
        // After UseSample, so that the changed record is the one the ECU answers with when the
        // link comes up.
        ecu.identification().setStandard(r);
        accesso = ecusim::InstallSecurityAccess(ecu, c->family);
        // The download is built on the security access just installed, hence the order. Both are
        // made anew at each link, so download->lines and download->badLine speak of the current
        // run.
        download = ecusim::InstallDownload(ecu, accesso);
        ASSERT_TRUE(PollingDaCapo());
        // The idle state the tests wait for: link up, sending allowed and no reply awaited (-1). A
        // button pressed earlier could meet a request still under way.
        ASSERT_TRUE(Scorro([] { return CollegamentoAttivo && PossoInviare && CodiceAtteso == -1; }, 400));
        Richieste();
        Scritti();
    }
    // Step 0 on the linked S&R sample, the first fuel chosen.
    InizioTunnel* InizioCarburante() {
        Collego("S&R");
        InizioTunnel* p = Inizio();
        // The page may be null when it did not open; it is handed back as it is and the caller
        // asserts on it.
        if (p) Carburante(*p, 0);
        return p;
    }
    // Step 0 of the guided session, as the menu opens it.
    InizioTunnel* Inizio() {
        // Mode and step are set before the page is asked for, as on the menu's way in. The
        // overload with a key, further down, opens nothing: it reads a text of the start page.
        ModoGuidato = true;
        PassoGuidato = 0;
        int16_t passo = 0;
        Servizi().AproPassoGuidato(passo);
        return PaginaInizioTunnel();
    }
    // The fuel chosen as the installer clicks it.
    static void Carburante(InizioTunnel& p, int16_t i) {
        // Enabled first, so that the choice works whatever state the family left the button in.
        // Setting the value is enough to make the page react: the software list and the standard
        // software follow from it without a click.
        p.GPLMetano[i].SetEnabled(true);
        p.GPLMetano[i].SetValue(true);
    }
    // With a condition that is never true and 40 turns it becomes a plain wait, used to let a
    // request that should not be sent show itself.
    bool Scorro(const std::function<bool()>& fatto, int giri = 6000) { return ScorroFino(fatto, giri); }
    // Requests are upper-case hex text without header and checksum, so a write (service 3B) is
    // known by its first two characters.
    static bool Scrittura(const V& r) {
        for (const QByteArray& q : r)
            if (q.startsWith("3B")) return true;
        return false;
    }
    static QString Testo(const char* sezione, const char* chiave) {
        return LeggoTestoLingua(QLatin1String(sezione), QLatin1String(chiave));
    }
    static QString Inizio(const char* chiave) { return Testo(kFinestraInizioTunnel, chiave); }
    QString Ini() const { return folder.path() + QLatin1Char('/') + NomeIniProdotti; }

    std::shared_ptr<ecusim::SecurityAccess> accesso;
    std::shared_ptr<ecusim::Download> download;
    // Answers the message boxes with risposta and gathers their texts in testi. The texts pile up
    // until cleared, so a test that counts them in a loop must empty the list at each pass.
    RispostaMsgBox box;
};

// 0xFF six times in characters 2-7 of the hardware code.
void NonProgrammata(ecusim::StandardRecord& r) { r.hardware = QByteArray("7") + QByteArray(6, char(0xFF)) + "0"; }

// Families differ in the fuels shown: both, one or none. A family with a single fuel gets it
// chosen at once, and with it the standard software. The status request depends on the calibration
// code: the last case is the first one again with another calibration, and the poll changes from
// 21A7 to 21CE.
TEST_F(Tunnel, TheStartPagePollsTheStatusAndOffersTheFamilysFuels) {
    struct Caso {
        const char* famiglia;
        const char* calibrazione;  // "" the sample's
        const char* trama;         // the cyclic request as it leaves
        bool gpl, metano, scelto;
    };
    // The frames are whole, header and checksum included. The checksum is the sum of the bytes
    // before it, modulo 256: 82+91+F1+21+A7 = 2CC, so CC; with CE in place of A7 the sum is 2F3,
    // so F3.
    const Caso casi[] = {
        {"S&R", "", "8291F121A7CC", true, true, false},
        {"Q31MY07", "", "8291F121A7CC", true, false, true},
        {"TDX", "", "8291F121A7CC", false, false, false},
        {"S&R", "CMY07012001", "8291F121CEF3", true, true, false},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::string(c.famiglia) + " " + c.calibrazione);
        Collego(c.famiglia, [&c](ecusim::StandardRecord& r) {
            if (*c.calibrazione) r.calibration = c.calibrazione;
        });
        InizioTunnel* p = Inizio();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(PaginaAttiva, IdPagina::InizioTunnel);
        EXPECT_EQ(NumeroPassiGuidati, 6);
        EXPECT_TRUE(m().Caption().contains(QStringLiteral("PASSO 1 DI 6"))) << m().Caption().toStdString();
        Scorro([] { return false; }, 40);
        EXPECT_TRUE(Scritti().toHex().toUpper().contains(c.trama));
        // Nothing but the cyclic status request may leave while the page merely waits: no write
        // and no other read.
        for (const QByteArray& r : Richieste()) EXPECT_TRUE(r == "21A7" || r == "21CE") << r.toStdString();
        EXPECT_EQ(p->GPLMetano[0].Visible(), c.gpl);
        EXPECT_EQ(p->GPLMetano[1].Visible(), c.metano);
        EXPECT_EQ(p->GPLMetano[0].Value(), c.scelto);
        if (c.scelto) {
            // The standard software chosen at once.
            EXPECT_EQ(SceltaTunnel.ChiaveVersione, "STANDARD");
            EXPECT_TRUE(p->TipoSW[0].Value());
        }
        // Of these cases only TDX starts without the first fuel. F1 + 3 is F4: with Shift it
        // brings out fuel 0 and leaves fuel 1 hidden, then with Alt it brings out fuel 1.
        if (!c.gpl) {
            // Each press reveals one more fuel; Alt+F4 where the window manager passes it.
            forms::PressKey(*p, forms::vbKeyF1 + 3, forms::vbShiftMask);
            EXPECT_TRUE(p->GPLMetano[0].Visible() && p->GPLMetano[0].Enabled());
            EXPECT_FALSE(p->GPLMetano[1].Visible());
            forms::PressKey(*p, forms::vbKeyF1 + 3, forms::vbAltMask);
            EXPECT_TRUE(p->GPLMetano[1].Visible() && p->GPLMetano[1].Enabled());
        }
        // Escape with Shift is not the exit key: the page stays and no question is asked, which
        // the count of one text below confirms.
        forms::PressKey(*p, forms::vbKeyEscape, forms::vbShiftMask);
        EXPECT_EQ(PaginaInizioTunnel(), p);
        box.risposta = forms::vbYes;
        forms::PressKey(*p, forms::vbKeyEscape);
        ASSERT_EQ(box.testi.size(), 1);
        EXPECT_EQ(box.testi[0], Testo("SEGNALAZIONI", "SEGNALAZIONE_54"));
        box.testi.clear();
        // The page goes away on a turn of the program, not inside the key press, so its absence
        // can be checked only after this.
        Giro();
        EXPECT_EQ(PaginaInizioTunnel(), nullptr);
        EXPECT_FALSE(ModoGuidato);
        EXPECT_NE(MenuPrincipale(), nullptr);
    }
}

// The rows come from the keys VERSIONE_1, VERSIONE_2 and so on, read until the first one missing.
// With 2 removed, 3 is never reached although it holds a name, and the list keeps one row. The
// profile is changed before the page opens and the fuel is chosen.
TEST_F(Tunnel, TheSoftwareListFollowsTheProductsSection) {
    // Versions 1 and 3 without 2: one row; a name leaving SOFTWARE is not offered.
    profile::WriteString(QStringLiteral("7H393010"), QStringLiteral("VERSIONE_2"), QString(), Ini());
    profile::WriteString(QStringLiteral("7H393010"), QStringLiteral("VERSIONE_3"), QStringLiteral("CSNRA015010.S19"), Ini());
    Collego("S&R");
    InizioTunnel* p = Inizio();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(SceltaTunnel.CodiceProdottoCentralina, "7H393010");
    Carburante(*p, 1);
    EXPECT_EQ(p->ListaSW.ListCount(), 1);
    EXPECT_EQ(p->ListaSW.List(0), "CSNRA014010.S19");
    // ListaLab runs row by row beside ListaSW: the file name in one, the key it came from in the
    // other.
    EXPECT_EQ(p->ListaLab.List(0), "VERSIONE_1");
    // The software box: "Particolare" needs a row, then its identification shows.
    p->Avanzate.Click();
    EXPECT_TRUE(p->BoxSW.Visible());
    // Sending is barred while the software box is open. OK with TipoSW[1] chosen and no row
    // selected keeps the box open with a text, so the page cannot get back to sending with the
    // choice half made.
    EXPECT_FALSE(p->InviaTar.Enabled());
    p->TipoSW[1].SetValue(true);
    p->TastoOK.Click();
    EXPECT_EQ(p->Segnalazione2.Caption(), Inizio("SEGNALAZIONE.13"));
    EXPECT_TRUE(p->BoxSW.Visible());
    p->ListaSW.SetListIndex(0);
    EXPECT_EQ(SceltaTunnel.SoftwareScelto, "CSNRA014010.S19");
    // The eleven characters of the name are split 5, 3 and 3 over three captions; the spaces
    // belong to the captions, since they are joined here without any.
    EXPECT_EQ(p->VersioneS[0].Caption() + p->VersioneS[1].Caption() + p->VersioneS[2].Caption(), "CSNRA 014 010");
    p->TastoOK.Click();
    EXPECT_FALSE(p->BoxSW.Visible());
    EXPECT_TRUE(p->InviaTar.Enabled());
    // Choosing a fuel again goes back to the standard software.
    Carburante(*p, 0);
    EXPECT_TRUE(p->TipoSW[0].Value());
    EXPECT_EQ(SceltaTunnel.SoftwareScelto, "CSNRA013010.S19");

    // An unprogrammed hardware code reads section DH393002.
    Servizi().ChiudoPaginaDi(QString::fromLatin1(kFinestraInizioTunnel), false);
    // The hardware code is read at the link, so the page is closed and the ECU linked again. The
    // section used is now DH393002, whose own list has two rows: the gap made above was in
    // 7H393010 alone.
    Collego("S&R", &NonProgrammata);
    p = Inizio();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(SceltaTunnel.CodiceProdottoCentralina, "DH393002");
    Carburante(*p, 0);
    EXPECT_EQ(p->ListaSW.ListCount(), 2);
}

// The code becomes a profile section and a folder in a path. Letters, digits, hyphen and
// underscore pass, up to eight characters: 7H393010 has eight and is taken, 7H3930101 has nine and
// is not. 7H/39301 and 7H 39301 also have eight, so it is the slash or the space that refuses
// them, not the length.
TEST_F(Tunnel, AProductCodeIsASafeSectionAndFolderName) {
    struct Caso {
        const char* codice;
        bool valido;
    } casi[] = {{"7H393010", true}, {"DH-39_02", true}, {"A", true},     {"", false},
                {"7H3930101", false}, {"..", false},   {"7H/39301", false}, {"7H\\3930", false}, {"7H 39301", false}};
    for (const Caso& c : casi) EXPECT_EQ(CodiceProdottoValido(QLatin1String(c.codice)), c.valido) << c.codice;
}

// Each case breaks one thing and leaves the rest in order, so that the text shown can come from
// that check alone. A new case must likewise get past the checks that come before its own.
TEST_F(Tunnel, EachFailedCheckShowsItsTextAndSendsNothing) {
    const QString partenza = folder.path() + QStringLiteral("/START_MAPS/LPG/7H393010/STANDARD/START.FSR");
    // Rewrites the start calibration line by line, with CR LF after each line, the last included.
    // A change that should get past the line check must renew the checksum itself.
    auto riscrivo = [&](const std::function<void(QStringList&)>& cambio) {
        QStringList righe;
        ASSERT_TRUE(LeggoRigheFile(partenza, righe));
        cambio(righe);
        QFile f(partenza);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(righe.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
    };
    struct Caso {
        const char* nome;
        std::function<void(ecusim::StandardRecord&)> ecu;
        // Runs after the fuel because choosing a fuel sets the software again and would undo a
        // choice made earlier.
        std::function<void(InizioTunnel&)> scelta;  // after the fuel (none: no fuel)
        QString testo;                              // what Segnalazione1 begins with
    };
    const std::vector<Caso> casi = {
        {"no fuel", {}, {}, Inizio("SEGNALAZIONE.8")},
        {"negative software number", [](ecusim::StandardRecord& r) { r.software = "SWSIMXX-1  "; },
         [](InizioTunnel&) {}, Inizio("SEGNALAZIONE.11")},
        {"no software chosen", {},
         [](InizioTunnel& p) {
             p.TipoSW[1].SetEnabled(true);
             p.TipoSW[1].SetValue(true);
         },
         Inizio("SEGNALAZIONE.2")},
        {"a standard software name outside SOFTWARE", {},
         [this](InizioTunnel& p) {
             profile::WriteString(QStringLiteral("7H393010"), QStringLiteral("STANDARD"), QStringLiteral("../CSNRA013010.S19"), Ini());
             // The profile changed after the fuel was chosen, so the click is called directly to
             // make the page read the standard name again.
             p.TipoSW_Click(0);
         },
         Inizio("SEGNALAZIONE.2")},
        {"an unsafe product code", [](ecusim::StandardRecord& r) { r.hardware = "7H/93010"; }, [](InizioTunnel&) {},
         Inizio("SEGNALAZIONE.2")},
        {"no start calibration", {}, [&](InizioTunnel&) { QFile::remove(partenza); }, Inizio("SEGNALAZIONE.1")},
        {"start words zero", {},
         [&](InizioTunnel&) {
             riscrivo([](QStringList& r) {
                 QString riga = r[1].left(r[1].size() - 2);
                 // In an S2 line the data begin at character 10, after the type, the count and
                 // three address bytes. Characters 14 to 17 are thus data bytes 2 and 3. The old
                 // checksum is cut off and a new one made, so the line is valid and the zero words
                 // are what is refused.
                 riga.replace(14, 4, QStringLiteral("0000"));
                 r[1] = riga + CalcoloChecksumSRecord(riga.mid(2));
             });
         },
         Inizio("SEGNALAZIONE.12")},
        {"calibration newer than its software", {},
         [](InizioTunnel& p) {
             p.TipoSW[1].SetEnabled(true);
             p.TipoSW[1].SetValue(true);
             p.ListaSW.SetListIndex(1);
         },
         Testo("SEGNALAZIONI", "SEGNALAZIONE_58").toUpper().replace(QStringLiteral("FXX"), QStringLiteral("FSR"))},
        {"software not for this product", &NonProgrammata,
         [this](InizioTunnel& p) {
             profile::WriteString(QStringLiteral("DH393002"), QStringLiteral("STANDARD"), QStringLiteral("CSNRA013010.S19"), Ini());
             // The unprogrammed product gets a standard software and a start calibration of its
             // own. Without them the run would stop at a missing name or file before it compared
             // software and product.
             QDir().mkpath(folder.path() + QStringLiteral("/START_MAPS/LPG/DH393002/STANDARD"));
             QFile::copy(folder.path() + QStringLiteral("/START_MAPS/LPG/7H393010/STANDARD/START.FSR"),
                         folder.path() + QStringLiteral("/START_MAPS/LPG/DH393002/STANDARD/START.FSR"));
             p.TipoSW_Click(0);
         },
         Testo("SEGNALAZIONI", "SEGNALAZIONE_53")},
        {"a bad line", {},
         [&](InizioTunnel&) { riscrivo([](QStringList& r) { r[3].replace(20, 2, QStringLiteral("XY")); }); },
         Testo("SEGNALAZIONI", "SEGNALAZIONE_18") + QLatin1Char(' ') +
             Inizio("RIGAERRATA").arg(QStringLiteral("START_MAPS/LPG/7H393010/STANDARD/START.FSR")).arg(4)},
        {"a copy of line 3 with other bytes after line 5", {},
         [&](InizioTunnel&) {
             riscrivo([](QStringList& r) {
                 QString corpo = r[2].mid(2, r[2].size() - 4);
                 corpo.replace(8, corpo.size() - 8, QString(corpo.size() - 8, QLatin1Char('F')));
                 r.insert(5, QStringLiteral("S2") + corpo + CalcoloChecksumSRecord(corpo));
             });
         },
         Testo("SEGNALAZIONI", "SEGNALAZIONE_18") + QLatin1Char(' ') +
             Inizio("RIGAERRATA").arg(QStringLiteral("START_MAPS/LPG/7H393010/STANDARD/START.FSR")).arg(6)},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // Cases alter or delete the start calibration and the standard name, so both are put back
        // before each one.
        ASSERT_TRUE(ecusim::WriteDemoFiles(folder.path(), NomeIniProdotti, nullptr));
        profile::WriteString(QStringLiteral("7H393010"), QStringLiteral("STANDARD"), QStringLiteral("CSNRA013010.S19"), Ini());
        Collego("S&R", c.ecu);
        InizioTunnel* p = Inizio();
        ASSERT_NE(p, nullptr);
        // An empty function stands for the case without a fuel; a case that needs the fuel and no
        // more passes a function that does nothing.
        if (c.scelta) {
            Carburante(*p, 0);
            c.scelta(*p);
        }
        // Drops the requests sent while the page was opening; from here on every one counts
        // against the refusal.
        Richieste();
        forms::PressKey(*p, forms::vbKeyPageUp);
        EXPECT_EQ(p->Segnalazione1.Caption(), c.testo);
        Scorro([] { return false; }, 40);
        EXPECT_FALSE(Scrittura(Richieste()));
        // A refusal leaves the page ready for another try: both buttons live, no forward step
        // pending and no file queued for programming.
        EXPECT_TRUE(p->InviaTar.Enabled() && p->EsciTar.Enabled());
        EXPECT_FALSE(DirezioneGuidata);
        EXPECT_TRUE(FileDaProgrammare.isEmpty());
        // Closed directly rather than by Escape, which clears guided mode itself; here the test
        // has to do it before the next case.
        ModoGuidato = false;
        Servizi().ChiudoPaginaDi(QString::fromLatin1(kFinestraInizioTunnel), false);
        QFile::remove(partenza);
    }
}

// A start calibration line moved elsewhere while the software goes too: held
// to the calibration window, not to the run's range. Outside it the file is
// refused by name and line and nothing of a run goes out; on its last word
// the line reaches the ECU.
TEST_F(Tunnel, AStartCalibrationLineOutsideItsWindowIsRefusedWithTheSoftware) {
    const QString partenza = folder.path() + QStringLiteral("/START_MAPS/LPG/7H393010/STANDARD/START.FSR");
    QStringList originale;
    ASSERT_TRUE(LeggoRigheFile(partenza, originale));
    // Line 50 (80 data bytes) with its data at `indirizzo`, the checksum made anew.
    auto sposto = [&](uint32_t indirizzo) {
        // Always from the lines as first read, so one move does not build on the one before.
        QStringList r = originale;
        const QString dati = r[49].mid(10, r[49].size() - 12);
        // The count byte covers three address bytes, the data and the checksum: 80 + 4 = 84,
        // written 54. The address takes six digits, zeros in front.
        const QString corpo = QStringLiteral("%1%2").arg(dati.size() / 2 + 4, 2, 16, QLatin1Char('0'))
                                  .arg(indirizzo, 6, 16, QLatin1Char('0')).toUpper() + dati;
        r[49] = QStringLiteral("S2") + corpo + CalcoloChecksumSRecord(corpo);
        QFile f(partenza);
        // EXPECT and not ASSERT, because the lambda returns a value and a fatal assertion can only
        // leave a function returning void.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(r.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
        return dati;
    };
    // The window is 0E0000 to 0E3FF0, last byte included. 0E4000 starts past it. 0E3FF0 - 78
    // starts inside, but its 80 bytes end at 0E3FF1, one too far. 0F0000 lies in the range erased
    // for the software, which reaches 0FBFF0, so a check against that range would let it through.
    // 010000 is below both.
    for (const uint32_t indirizzo : {0x0E4000u, 0x0E3FF0u - 78, 0x0F0000u, 0x010000u}) {
        SCOPED_TRACE(QString::number(indirizzo, 16).toStdString());
        sposto(indirizzo);
        InizioTunnel* p = InizioCarburante();
        ASSERT_NE(p, nullptr);
        Richieste();
        forms::PressKey(*p, forms::vbKeyPageUp);
        EXPECT_EQ(p->Segnalazione1.Caption(),
                  Testo("SEGNALAZIONI", "SEGNALAZIONE_18") + QLatin1Char(' ') +
                      Inizio("RIGAERRATA").arg(QStringLiteral("START_MAPS/LPG/7H393010/STANDARD/START.FSR")).arg(50));
        EXPECT_TRUE(FileDaProgrammare.isEmpty());
        EXPECT_FALSE(DirezioneGuidata);
        Scorro([] { return false; }, 40);
        // The services a run is made of: writes, security access, routines such as the erase,
        // download request and transfer. The cyclic status read may go on.
        for (const QByteArray& r : Richieste())
            for (const char* run : {"3B", "27", "31", "34", "36"}) EXPECT_FALSE(r.startsWith(run)) << r.toStdString();
        EXPECT_TRUE(p->InviaTar.Enabled() && p->EsciTar.Enabled());
        ModoGuidato = false;
        Servizi().ChiudoPaginaDi(QString::fromLatin1(kFinestraInizioTunnel), false);
    }
    // Ending on the window's last byte: taken, and programmed where it says.
    const QString dati = sposto(0x0E3FF0 - 79);
    InizioTunnel* p = InizioCarburante();
    ASSERT_NE(p, nullptr);
    forms::PressKey(*p, forms::vbKeyPageUp);
    EXPECT_TRUE(p->Segnalazione1.Caption().isEmpty()) << p->Segnalazione1.Caption().toStdString();
    ASSERT_TRUE(Scorro([] { return PaginaT_Impianto() != nullptr; }, 40000)) << CodiceAtteso;
    // Read from the ECU's memory at the moved address: an accepted line must also have been
    // programmed there, not at its old place.
    EXPECT_EQ(ecu.memory().read(0x0E3FF0 - 79, 80).toHex().toUpper(), dati.toLatin1());
}

// The whole run: the merge, the opening writes, the programming, the reset,
// the new link and the 80 reads, then the installation page entered forward;
// back from it, a second INVIA sends the calibration alone.
TEST_F(Tunnel, InviaProgramsReadsBackAndOpensTheInstallationPage) {
    Collego("S&R");
    // Leftovers of an earlier session. The diagnosis file must be gone as soon as the run starts;
    // the map must be replaced by the image read back at the end.
    folder.write("CDXMAPPA.TMP", "000001\r\n");
    folder.write("CDXDIAGNOSI.TMP", "000002\r\n");
    InizioTunnel* p = Inizio();
    ASSERT_NE(p, nullptr);
    Carburante(*p, 0);
    forms::PressKey(*p, forms::vbKeyPageUp);
    EXPECT_TRUE(p->Segnalazione1.Caption().isEmpty()) << p->Segnalazione1.Caption().toStdString();
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("CDXDIAGNOSI.TMP"))));
    EXPECT_FALSE(p->EsciTar.Enabled());  // no leaving mid-run
    // The total behind the progress counts both files, the merged calibration and the software; in
    // the second run below it is the merged file alone.
    EXPECT_EQ(TotaleByteProgrammazione, QFileInfo(folder.file(QStringLiteral("SOFTWARE/FILEULP.ULP"))).size() +
                                            QFileInfo(folder.file(QStringLiteral("SOFTWARE/CSNRA013010.S19"))).size());
    QStringList unito;
    ASSERT_TRUE(LeggoRigheFile(folder.file(QStringLiteral("SOFTWARE/FILEULP.ULP")), unito));
    // S8 is the end record of an S2 file. With the software still to follow, the merged file must
    // not close the transfer; when it goes alone, it ends with one.
    EXPECT_FALSE(unito.last().startsWith(QLatin1String("S8")));
    ASSERT_TRUE(Scorro([] { return PaginaT_Impianto() != nullptr; }, 40000)) << CodiceAtteso;
    const V r = Richieste();
    ASSERT_GE(r.size(), 4u);
    // The list was last emptied in Collego, so these two writes are the first requests of all: no
    // status poll comes before them.
    EXPECT_EQ(r[0], "3BCE00");
    EXPECT_EQ(r[1], "3BB73E09020000");
    // The same requests as whole frames. The low bits of the first byte give the length: 83 for
    // the three bytes 3B CE 00, 87 for the seven of 3B B7 and its data.
    const QByteArray scritti = Scritti().toHex().toUpper();
    EXPECT_TRUE(scritti.contains("8391F13BCE000E"));
    EXPECT_TRUE(scritti.contains("8791F13BB73E0902000044"));
    EXPECT_TRUE(scritti.contains("8291F1110116"));
    EXPECT_TRUE(scritti.contains("8691F121F000000E3259"));
    // The erase covers 0E0000 to 0FBFF0, calibration and software together.
    const auto erase = std::find(r.begin(), r.end(), QByteArray("31020E00000FBFF0"));
    EXPECT_NE(erase, r.end());
    const auto reset = std::find(r.begin(), r.end(), QByteArray("1101"));
    ASSERT_NE(reset, r.end());
    // Counted from the reset on, since the image must be read from the ECU as restarted with what
    // was just programmed.
    EXPECT_EQ(std::count_if(reset, r.end(), [](const QByteArray& q) { return q.startsWith("21F0"); }), 80);
    EXPECT_FALSE(download->badLine) << download->fault.toStdString();
    EXPECT_EQ(ecu.memory().read(0xE0004, 11), QByteArray("CSNRA013010"));
    EXPECT_EQ(PaginaInizioTunnel(), nullptr);
    EXPECT_EQ(PassoGuidato, 1);
    EXPECT_EQ(PaginaAttiva, IdPagina::T_Impianto);
    EXPECT_TRUE(m().Caption().contains(QStringLiteral("PASSO 2 DI 6"))) << m().Caption().toStdString();
    // 80 reads of 50 values make 4000 records, each of six digits and CR LF: 32000 bytes. The
    // one-line file written at the start would be 8.
    EXPECT_EQ(QFileInfo(folder.file(QStringLiteral("CDXMAPPA.TMP"))).size(), 4000 * 8);

    // Back: the start page again; the ECU now runs the software, so only the calibration goes.
    ASSERT_TRUE(Scorro([] { return PaginaT_Impianto() && PaginaT_Impianto()->IndietroTar.Enabled() && CodiceAtteso == -1; }));
    PaginaT_Impianto()->IndietroTar.Click();
    p = PaginaInizioTunnel();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(Scorro([] { return CodiceAtteso == -1 && PossoInviare && CollegamentoAttivo; }));
    Carburante(*p, 0);
    // Emptied so that r2 holds the second run alone; the wider erase of the first would otherwise
    // still be in the list.
    Richieste();
    p->InviaTar.Click();
    ASSERT_TRUE(LeggoRigheFile(folder.file(QStringLiteral("SOFTWARE/FILEULP.ULP")), unito));
    EXPECT_TRUE(unito.last().startsWith(QLatin1String("S805")));
    EXPECT_EQ(TotaleByteProgrammazione, QFileInfo(folder.file(QStringLiteral("SOFTWARE/FILEULP.ULP"))).size());
    ASSERT_TRUE(Scorro([] { return PaginaT_Impianto() != nullptr; }, 40000));
    const V r2 = Richieste();
    // Erase and download both stop at 0E3FF0, so the software programmed before, above that
    // address, is not touched.
    EXPECT_NE(std::find(r2.begin(), r2.end(), QByteArray("31020E00000E3FF0")), r2.end());
    EXPECT_NE(std::find(r2.begin(), r2.end(), QByteArray("340E0000000E3FF0")), r2.end());
    EXPECT_FALSE(download->badLine) << download->fault.toStdString();
}

// The two refusals of service 34 differ in the response code alone, and the code decides both the
// text and whether the ECU is reset. In the third case *-1 keeps the ECU silent on every transfer
// request, repeats included.
TEST_F(Tunnel, ARefusalOrSilenceInTheRunLeavesThePageUsable) {
    struct Caso {
        const char* nome;
        const char* guasto;
        const char* testo;
        bool reset;  // the ECU reset after the refusal
    } casi[] = {
        {"download not allowed", "negative:0x34=0x80", "SEGNALAZIONE.15", false},
        {"download refused", "negative:0x34", "SEGNALAZIONE.17", true},
        {"silent in the transfer", "silent:0x36*-1", "SEGNALAZIONE.5", false},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        ecu.clearFaults();
        InizioTunnel* p = InizioCarburante();
        ASSERT_NE(p, nullptr);
        int giri = 0;
        ecusim::FaultRule regola;
        ASSERT_TRUE(ecusim::FaultRule::Parse(QLatin1String(c.guasto), regola));
        // Added once the page is open, so the link and the opening requests go through
        // undisturbed.
        ecu.addFault(regola);
        p->InviaTar.Click();
        // A lost reply: its time-out once the ECU has stayed silent a while.
        ASSERT_TRUE(Scorro([&] {
            // Time-outs are fired by hand, at every 200th turn and only once lines have been
            // transferred. In the two refusals, where no transfer begins, the page has to react to
            // the reply itself.
            if (download->lines > 0 && ++giri % 200 == 0 && m().TimeOutReq.Enabled()) TimeOut();
            return p->Segnalazione.Caption() == Inizio(c.testo);
        }, 20000)) << p->Segnalazione.Caption().toStdString();
        // The fault is lifted before the wait, or the link might never come back to idle.
        ecu.clearFaults();
        ASSERT_TRUE(Scorro([] { return CodiceAtteso == -1 && CollegamentoAttivo && PossoInviare; }, 20000));
        const V r = Richieste();
        EXPECT_EQ(std::find(r.begin(), r.end(), QByteArray("1101")) != r.end(), c.reset);
        EXPECT_TRUE(p->Enabled());
        EXPECT_TRUE(p->EsciTar.Enabled());
        EXPECT_TRUE(p->InviaTar.Enabled());
        EXPECT_FALSE(p->BarraLettura.Visible());
        // -1 means that no file is being programmed; another value would leave the run looking
        // unfinished.
        EXPECT_EQ(NumeroFileProgrammazione, -1);
        EXPECT_EQ(PaginaInizioTunnel(), p);
        ModoGuidato = false;
        Servizi().ChiudoPaginaDi(QString::fromLatin1(kFinestraInizioTunnel), false);
    }
}

// The read after programming failing at block 40: the page names the block
// and the cause, leaves no image and no part file, and is usable again.
TEST_F(Tunnel, AFailedReadAfterProgrammingNamesItsCause) {
    using F = ecusim::MemoryReadFault;
    struct Caso {
        const char* nome;
        F guasto;
        int scrittura;       // the image write that fails (0: none)
        const char* causa;   // the AVVISI text of the cause; nullptr: `perche`
        const char* perche;
    } casi[] = {
        {"silent", {F::Silent, 40}, 0, "CAUSA_SILENZIO", nullptr},
        {"wrong count", {F::WrongCount, 40, 49}, 0, "CAUSA_LUNGHEZZA", nullptr},
        {"bad checksum", {F::BadChecksum, 40}, 0, "CAUSA_CHECKSUM", nullptr},
        {"refused", {F::Negative, 40, 0, 0x22}, 0, "CAUSA_RIFIUTO", nullptr},
        {"dropped link", {F::Drop, 40}, 0, "CAUSA_SILENZIO", nullptr},
        {"disk full at block 40", {F::Silent, 1000}, 40, nullptr, "No space left on device"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        ecu.clearFaults();
        InizioTunnel* p = InizioCarburante();
        ASSERT_NE(p, nullptr);
        ecu.failMemoryRead(c.guasto);
        system::RecordFile::SimulateFailures(c.scrittura);
        p->InviaTar.Click();
        int giri = 0;
        ASSERT_TRUE(Scorro([&] {
            // Until the 40th read no time-out is fired, so the programming and the first 39 blocks
            // take their normal course.
            if (ecu.memoryReads() >= 40 && ++giri % 200 == 0 && m().TimeOutReq.Enabled()) TimeOut();
            return ecu.memoryReads() >= 40 && CodiceAtteso != 847 && p->Segnalazione.Caption() != Inizio("SEGNALAZIONE.7");
        }, 40000)) << p->Segnalazione.Caption().toStdString();
        // Switched off before the recovery, so that files written from here on are not affected.
        system::RecordFile::SimulateFailures(0);
        ASSERT_TRUE(Scorro([] { return CodiceAtteso == -1 && CollegamentoAttivo && PossoInviare; }, 20000));
        // Still 40 after the link is idle again: the failed block is not asked for a second time
        // and the read does not go on to the next.
        EXPECT_EQ(ecu.memoryReads(), 40);
        const QString testo = p->Segnalazione.Caption();
        // The text is cut at its first per cent sign, where a value is filled in, so the constant
        // part is compared. Were nothing left before the sign, the search below would succeed on
        // any caption; the check that it is not blank prevents that.
        const QString causa = c.causa ? LeggoTestoLingua("AVVISI", c.causa).section(QLatin1Char('%'), 0, 0)
                                      : QString::fromLatin1(c.perche);
        EXPECT_FALSE(causa.trimmed().isEmpty());
        EXPECT_TRUE(testo.contains(causa)) << testo.toStdString();
        EXPECT_TRUE(testo.contains(QStringLiteral(" 40 "))) << testo.toStdString();
        EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("CDXMAPPA.TMP"))));
        // The part file is checked as well as the final name: a read broken off at block 40 must
        // not leave its first blocks behind under either.
        EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("CDXMAPPA.TMP.PART"))));
        EXPECT_EQ(PaginaInizioTunnel(), p);
        EXPECT_EQ(PaginaT_Impianto(), nullptr);
        EXPECT_TRUE(p->Enabled());
        EXPECT_TRUE(p->EsciTar.Enabled());
        EXPECT_TRUE(p->InviaTar.Enabled());
        EXPECT_FALSE(p->BarraLettura.Visible());
        ModoGuidato = false;
        Servizi().ChiudoPaginaDi(QString::fromLatin1(kFinestraInizioTunnel), false);
    }
}

// Where the start page writes CE 00 and B7 with 02 00 00, the end page writes CE 01 and B7 with 02
// 01 00. The second write goes out only if the first is acknowledged.
TEST_F(Tunnel, TheEndPageClosesTheSessionInTheEcuThenFineBringsTheMenu) {
    for (const bool rifiutata : {false, true}) {
        SCOPED_TRACE(rifiutata ? "refused" : "acknowledged");
        ecu.clearFaults();
        Collego("S&R");
        // One refusal only, for the first write. A second write would be accepted and appear in
        // the list, so the exact comparison below proves that the page stopped.
        if (rifiutata) ecu.addFault(ecusim::FaultRule::Negative(0x22, 0x3B, 1));
        // Steps count from zero and the title from one: step 8 is shown as 9 of 9.
        AproFinestraAlPasso(kFinestraFineTunnel, 8);
        FineTunnel* p = PaginaFineTunnel();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(PaginaAttiva, IdPagina::FineTunnel);
        EXPECT_TRUE(m().Caption().contains(QStringLiteral("PASSO 9 DI 9"))) << m().Caption().toStdString();
        ASSERT_TRUE(Invio());
        // The page is disabled until the ECU has answered, which keeps Escape from closing it
        // between the two writes.
        ASSERT_FALSE(p->Enabled());
        forms::PressKey(*p, forms::vbKeyEscape);  // disabled: nothing
        EXPECT_EQ(PaginaFineTunnel(), p);
        ASSERT_TRUE(Scorro([p] { return p->Enabled() && CodiceAtteso == -1; }));
        const V r = Richieste();
        if (rifiutata) {
            EXPECT_EQ(r, (V{"3BCE01"}));
            EXPECT_EQ(p->Segnalazione.Caption(), Testo(kFinestraFineTunnel, "SEGNALAZIONE.1"));
        } else {
            ASSERT_GE(r.size(), 2u);
            EXPECT_EQ(r[0], "3BCE01");
            EXPECT_EQ(r[1], "3BB73E09020100");
            // One byte is 01 where the start page sent 00, so the checksum is 45 instead of 44.
            EXPECT_TRUE(Scritti().toHex().toUpper().contains("8791F13BB73E0902010045"));
            EXPECT_EQ(p->Segnalazione.Caption(), Testo(kFinestraFineTunnel, "SEGNALAZIONE.0"));
        }
        // The same key now leaves, after a refusal too, and without the question the start page
        // asks: no message box text has been gathered.
        forms::PressKey(*p, forms::vbKeyEscape);
        Giro();
        EXPECT_EQ(PaginaFineTunnel(), nullptr);
        EXPECT_FALSE(ModoGuidato);
        EXPECT_NE(MenuPrincipale(), nullptr);
        EXPECT_TRUE(box.testi.isEmpty());
        Scorro([] { return false; }, 40);
        EXPECT_FALSE(Scrittura(Richieste()));  // nothing repeated
    }
}

}  // namespace
}  // namespace cadrix::test
