// The memory read as the menu starts it against the test ECU: the 80 reads,
// the image word for word, the page and its bar, the chosen page at the end;
// faults that strike one read; the guided and upload flows; the block-reply
// decoder's frame.
#include "support/app/BancoLettura.h"

#include "calibration/RisposteBlocchi.h"
#include "ecusim/Identificazioni.h"
#include "link/Principale.h"
#include "pages/diagnostics/Registrazione.h"
#include "pages/guided/Registrazione.h"
#include "pages/programming/Registrazione.h"
#include "pages/tuning/Registrazione.h"
#include "support/link/TabellaCentraline.h"
#include "support/link/Voce.h"
#include "link/Trama.h"
#include "platform/forms/MsgBox.h"
#include "platform/system/RecordFile.h"
#include "pages/programming/Stato.h"
#include "pages/programming/UpLoad.h"
#include "replies/Stato.h"
#include "shell/SceltaOpzioni.h"
#include "shell/TastiMenu.h"

namespace cadrix::test {
namespace {

class Lettura : public BancoLettura {
protected:
    explicit Lettura(bool pty = false) : BancoLettura(pty) {}
    void SetUp() override {
        CreoTabellaCentraline(RigheCampione());
        ecusim::UseSample(ecu, *ecusim::SampleOf(QStringLiteral("S&R")));
        forms::SetMsgBoxSeam([this](const QString& t, int32_t, const QString&) {
            messaggi.push_back(t);
            return forms::vbOK;
        });
        // What the page and the menu show when each read goes out.
        ecu.onRequest = [this](const ecusim::Request& r) {
            if (!r.service.startsWith(H("21F0"))) return;
            LeggoCdx* p = FinestraLeggoCdx();
            barra.push_back(p ? p->BarraLettura.Value() : -1);
            contatori.push_back(r.counter);
            SeqFasato* menu = MenuPrincipale();
            menuAbilitato.push_back(menu && menu->Enabled());
        };
    }

    // The option reads the whole image again.
    void LeggoIntera() {
        ecu.clearRequests();
        ScelgoOpzione(5);
        ASSERT_TRUE(LetturaFinita());
        EXPECT_EQ(LettureMemoria().size(), 80u);
        EXPECT_EQ(Immagine(), ImmagineAttesa());
    }
    // Back to the menu for the next case.
    void TornoAlMenu() {
        RilascioIstanze();
        PaginaAttiva = IdPagina::Menu;
        ImmagineLetta = false;
        CaricoMenuPrincipale();
        PosizioneMenu = {};
        TabellaMenuCompleta();
    }

    std::vector<QString> messaggi;
    std::vector<int> barra;
    std::vector<int64_t> contatori;
    std::vector<bool> menuAbilitato;
};

TEST_F(Lettura, ACalibrationOptionReadsTheWholeMemoryThenOpensItsPage) {
    ASSERT_TRUE(Collego(kMessaPunto));
    ecu.clearRequests();
    const qsizetype scrittiPrima = linea->testerWritten().size();
    folder.write("CDXMAPPA.TMP", "000001\r\n");  // an image of an earlier read
    folder.write("CDXDIAGNOSI.TMP", "000002\r\n");
    ImmagineModificata = DiagnosiModificata = true;

    ScelgoOpzione(5);
    LeggoCdx* p = FinestraLeggoCdx();
    ASSERT_NE(p, nullptr);
    SeqFasato* menu = MenuPrincipale();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->Enabled());
    EXPECT_EQ(p->Caption(), LeggoTestoLingua(kFinestraLeggoCdx, "CAPTION"));
    EXPECT_EQ(p->Segnalazione.Caption(), LeggoTestoLingua(kFinestraLeggoCdx, "SEGNALAZIONE.0"));
    EXPECT_EQ(p->Left(), (menu->Width() - p->Width()) / 2);
    EXPECT_EQ(p->Top(), (menu->Height() - p->Height()) / 2);
    EXPECT_EQ(p->BarraLettura.Max(), 80);
    EXPECT_FALSE(QFileInfo::exists(folder.file("CDXMAPPA.TMP")));
    EXPECT_FALSE(QFileInfo::exists(folder.file("CDXDIAGNOSI.TMP")));
    EXPECT_FALSE(ImmagineModificata || DiagnosiModificata);

    ASSERT_TRUE(LetturaFinita());
    // Exactly the 80 reads, in order, each the pause after the reply before it.
    const std::vector<QByteArray> letture = LettureMemoria();
    ASSERT_EQ(letture.size(), 80u);
    QByteArray atteso;
    for (int k = 1; k <= 80; ++k) {
        EXPECT_EQ(letture[size_t(k - 1)], TramaLettura(k).mid(3, 6)) << k;
        atteso += TramaLettura(k);
    }
    QByteArray scritti = linea->testerWritten().mid(scrittiPrima);
    QByteArray soloLetture;
    for (qsizetype i = scritti.indexOf(H("8691F121F0")); i >= 0; i = scritti.indexOf(H("8691F121F0"), i + 10))
        soloLetture += scritti.mid(i, 10);
    EXPECT_EQ(soloLetture.toHex(' '), atteso.toHex(' '));
    EXPECT_EQ(TramaLettura(1).toHex(' '), "86 91 f1 21 f0 00 00 0e 32 59");
    EXPECT_EQ(TramaLettura(80).toHex(' '), "86 91 f1 21 f0 dc 1e 0e 32 53");
    const int64_t pausa = int64_t(ParametriCollegamento.MsgSuccessivi * double(clock::PerformanceFrequency()));
    for (size_t k = 1; k < contatori.size(); ++k) EXPECT_GE(contatori[k] - contatori[k - 1], pausa) << k;

    // The bar from 0 to 79 under a disabled menu; the 80th reply ends the read.
    std::vector<int> barraAttesa;
    for (int v = 0; v < 80; ++v) barraAttesa.push_back(v);
    EXPECT_EQ(barra, barraAttesa);
    for (bool abilitato : menuAbilitato) EXPECT_FALSE(abilitato);

    // The image is the ECU's memory word for word, and nothing else is left.
    const QByteArray img = Immagine();
    ASSERT_EQ(img.size(), 32000);
    EXPECT_EQ(img, ImmagineAttesa());
    auto record = [&](int n) { return img.mid(8 * (n - 1), 6); };
    EXPECT_EQ(record(2), "000000");
    EXPECT_EQ(record(3), "017731");  // "EC"
    EXPECT_EQ(record(200), "-00001");
    EXPECT_EQ(record(485), "065535");
    EXPECT_EQ(record(201), "-32768");
    EXPECT_EQ(record(481), "032768");
    EXPECT_EQ(record(202), "032767");
    EXPECT_EQ(record(203), "-32767");
    EXPECT_FALSE(QFileInfo::exists(PercorsoParteImmagine()));

    EXPECT_TRUE(ImmagineLetta);
    EXPECT_EQ(FinestraLeggoCdx(), nullptr);
    EXPECT_EQ(CodiceAtteso, -1);
    EXPECT_TRUE(PossoInviare);
    EXPECT_EQ(SequenzaScrittura.Indice, -1);
    EXPECT_EQ(SequenzaScrittura.Codici[0], -1);
    EXPECT_NE(forms::FindForm(QString::fromLatin1(kFinestraSerbatoio)), nullptr);  // option 5
    EXPECT_EQ(MenuPrincipale(), nullptr);
    EXPECT_TRUE(messaggi.empty());
}

TEST_F(Lettura, TheDiagnosticsOptionOpensDiagnosticaAndUnloadsTheMenu) {
    ASSERT_TRUE(Collego(kDiagnostica));
    IdentificazioneCentralina.CodiceCalibrazione = QStringLiteral("  CAL123   ");
    ScelgoOpzione(3);
    ASSERT_NE(FinestraLeggoCdx(), nullptr);
    ASSERT_TRUE(LetturaFinita());
    EXPECT_EQ(Immagine(), ImmagineAttesa());
    EXPECT_TRUE(ImmagineLetta);
    const forms::Form* d = forms::FindForm(QString::fromLatin1(kFinestraDiagnostica));
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->Visible());
    EXPECT_EQ(MenuPrincipale(), nullptr);
}

// A fault at read 40: no further read, no image, the page closed by its
// time-out row, menu and link back; the next read gives the whole image.
TEST_F(Lettura, AFaultAtRead40AbandonsTheReadAndTheNextOneIsWhole) {
    using F = ecusim::MemoryReadFault;
    struct Caso {
        F guasto;
        int timeOut;  // ms of TimeOutReq after the fault
        const char* causa;  // the AVVISI text that names it on the status line
        bool collegato = false;  // a refused read leaves the link up
    } casi[] = {
        {{F::Silent, 40}, 2000, "CAUSA_SILENZIO"},
        {{F::WrongCount, 40, 49}, 200, "CAUSA_LUNGHEZZA"},
        {{F::BadChecksum, 40}, 2000, "CAUSA_CHECKSUM"},
        {{F::Negative, 40, 0, 0x22}, 2000, "CAUSA_RIFIUTO", true},
        {{F::Drop, 40}, 2000, "CAUSA_SILENZIO"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(int(c.guasto.kind));
        ASSERT_TRUE(Collego(kMessaPunto));
        ecu.failMemoryRead(c.guasto);
        ecu.clearRequests();
        ScelgoOpzione(5);
        ASSERT_NE(FinestraLeggoCdx(), nullptr);
        ASSERT_TRUE(Scorro([this] { return LettureMemoria().size() >= 40; }));
        Giro(20);
        EXPECT_EQ(LettureMemoria().size(), 40u);
        if (FinestraLeggoCdx()) {
            // The reply is refused or lost: only its time-out is left.
            EXPECT_TRUE(m().TimeOutReq.Enabled());
            EXPECT_EQ(m().TimeOutReq.Interval(), c.timeOut);
            EXPECT_EQ(CodiceAtteso, 240);
            ASSERT_TRUE(TimeOut());
        }
        Giro(4);
        EXPECT_EQ(LettureMemoria().size(), 40u);
        EXPECT_FALSE(QFileInfo::exists(PercorsoImmagineMappa()));
        EXPECT_FALSE(ImmagineLetta);
        EXPECT_EQ(FinestraLeggoCdx(), nullptr);
        ASSERT_NE(MenuPrincipale(), nullptr);
        EXPECT_TRUE(MenuPrincipale()->Enabled());
        EXPECT_EQ(PosizioneMenu.Opzione, -1);
        EXPECT_EQ(CodiceAtteso, -1);
        EXPECT_EQ(CollegamentoAttivo, c.collegato);
        // The status line says which block and why, in red (after a refusal's
        // reason has had its while); no part file stays.
        if (m().DurataNeg.Enabled()) Scatta(m().DurataNeg);
        const QString riga = m().Segnalazione1.Caption();
        const QString causa = LeggoTestoLingua("AVVISI", c.causa).section(QLatin1Char('%'), 0, 0);
        EXPECT_FALSE(causa.trimmed().isEmpty());
        EXPECT_TRUE(riga.contains(causa)) << riga.toStdString();
        EXPECT_TRUE(riga.contains(QStringLiteral(" 40 "))) << riga.toStdString();
        EXPECT_EQ(m().Segnalazione1.ForeColor(), forms::vbRed);
        EXPECT_FALSE(QFileInfo::exists(PercorsoParteImmagine()));

        // The link comes back, and the option reads the whole image.
        ASSERT_TRUE(Collego(kMessaPunto));
        ASSERT_NO_FATAL_FAILURE(LeggoIntera());
        EXPECT_TRUE(ImmagineLetta);

        TornoAlMenu();
    }
}

// The image cannot be stored: the disk full at block k (or at the last
// record), a read-only folder, the rename refused. The read stops there, no
// part file and no image stay, one message says why and no page opens on
// it; the next read, with room on the disk, gives the whole image.
TEST_F(Lettura, AnImageThatCannotBeStoredEndsTheReadWithAMessageAndNoPage) {
    struct Caso {
        const char* nome;
        int scrittura;  // the write that fails (0: none)
        bool apertura;  // the part file cannot be made
        bool rinomina;  // CDXMAPPA.TMP cannot be replaced
        size_t letture;
        const char* perche;
    } casi[] = {
        {"disk full at block 1", 1, false, false, 1, "No space left on device"},
        {"disk full at block 40", 40, false, false, 40, "No space left on device"},
        {"disk full at block 80", 80, false, false, 80, "No space left on device"},
        {"disk full at the last record", 81, false, false, 80, "No space left on device"},
        {"read-only folder", 1, true, false, 1, "Read-only file system"},
        {"rename refused", 0, false, true, 80, "Is a directory"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        ASSERT_TRUE(Collego(kMessaPunto));
        ecu.clearRequests();
        messaggi.clear();
        system::RecordFile::SimulateFailures(c.scrittura, c.apertura);
        ScelgoOpzione(5);
        ASSERT_NE(FinestraLeggoCdx(), nullptr);
        if (c.rinomina) QDir().mkdir(PercorsoImmagineMappa());
        ASSERT_TRUE(Scorro([] { return FinestraLeggoCdx() == nullptr; }));
        Giro(20);
        system::RecordFile::SimulateFailures(0);
        EXPECT_EQ(LettureMemoria().size(), c.letture);
        EXPECT_FALSE(QFileInfo(PercorsoImmagineMappa()).isFile());
        EXPECT_FALSE(QFileInfo::exists(PercorsoParteImmagine()));
        ASSERT_EQ(messaggi.size(), 1u);
        EXPECT_TRUE(messaggi[0].contains(QLatin1String(c.perche))) << messaggi[0].toStdString();
        EXPECT_TRUE(messaggi[0].contains(QLatin1String("CDXMAPPA.TMP"))) << messaggi[0].toStdString();
        EXPECT_FALSE(ImmagineLetta);
        EXPECT_EQ(forms::FindForm(QString::fromLatin1(kFinestraSerbatoio)), nullptr);
        ASSERT_NE(MenuPrincipale(), nullptr);
        EXPECT_TRUE(MenuPrincipale()->Enabled());
        EXPECT_EQ(CodiceAtteso, -1);
        EXPECT_TRUE(PossoInviare);
        // The status line names the same cause, not a silent ECU.
        const QString riga = m().Segnalazione1.Caption();
        EXPECT_TRUE(riga.contains(QLatin1String(c.perche))) << riga.toStdString();
        EXPECT_EQ(m().Segnalazione1.ForeColor(), forms::vbRed);
        if (c.rinomina) QDir().rmdir(PercorsoImmagineMappa());

        ASSERT_NO_FATAL_FAILURE(LeggoIntera());

        TornoAlMenu();
    }

    // The upload page's read ends as a lost reply ends it: the bar hidden, the
    // read's message with the cause, the page usable, no calibration written.
    ASSERT_TRUE(Collego(kMessaPunto));
    Servizi().AproFinestra(QString::fromLatin1(kFinestraUpLoad));
    UpLoad* p = PaginaUpLoad();
    ASSERT_NE(p, nullptr);
    int32_t lpg = 0;
    for (int32_t i = 1; i <= p->LMappe.Count(); ++i)
        if (p->LMappe.FullPath(i).compare(QStringLiteral("USER_MAPS\\LPG"), Qt::CaseInsensitive) == 0) lpg = i;
    ASSERT_GT(lpg, 0);
    p->LMappe_NodeClick(lpg);
    const QString nomi[] = {"A", "B", "C", "D"};
    forms::TextBox* campi[] = {&p->NomeMarca, &p->NomeModello, &p->NomeCentralina, &p->NomeCdxMod};
    for (int i = 0; i < 4; ++i) campi[i]->SetText(nomi[i]);
    messaggi.clear();
    ecu.clearRequests();
    system::RecordFile::SimulateFailures(40, false);
    p->Salva_Click();
    ASSERT_TRUE(Scorro([this] { return LettureMemoria().size() >= 40 && CodiceAtteso == -1; }));
    Giro(20);
    system::RecordFile::SimulateFailures(0);
    EXPECT_EQ(LettureMemoria().size(), 40u);
    EXPECT_FALSE(p->BarraPercentuale.Visible() || p->BarraPercentuale.Enabled());
    EXPECT_TRUE(p->Segnalazione1.Caption().startsWith(LeggoTestoLingua(kFinestraUpLoad, "SEGNALAZIONE1.3")))
        << p->Segnalazione1.Caption().toStdString();
    EXPECT_TRUE(p->Segnalazione1.Caption().contains(QLatin1String("No space left on device")))
        << p->Segnalazione1.Caption().toStdString();
    EXPECT_TRUE(p->Enabled());
    EXPECT_TRUE(p->Salva.Enabled());
    EXPECT_FALSE(p->Converto.Enabled());
    ASSERT_EQ(messaggi.size(), 1u);
    EXPECT_TRUE(messaggi[0].contains(QLatin1String("CDXMAPPA.TMP"))) << messaggi[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(PercorsoParteImmagine()));
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("USER_MAPS/LPG/A/B/C/D.FSR"))));
    EXPECT_TRUE(PossoInviare);
}

// The same over a pty, the serial path a technician's adapter takes.
class LetturaPty : public Lettura {
protected:
    LetturaPty() : Lettura(true) {}
};

TEST_F(LetturaPty, TheWholeReadOverThePort) {
    ASSERT_TRUE(Collego(kMessaPunto));
    ecu.clearRequests();
    ScelgoOpzione(5);
    ASSERT_NE(FinestraLeggoCdx(), nullptr);
    EXPECT_EQ(FinestraLeggoCdx()->BarraLettura.Max(), 80);
    ASSERT_TRUE(Aspetto([] { return FinestraLeggoCdx() == nullptr; }, 4000));
    const std::vector<QByteArray> letture = LettureMemoria();
    ASSERT_EQ(letture.size(), 80u);
    for (int k = 1; k <= 80; ++k) EXPECT_EQ(letture[size_t(k - 1)], TramaLettura(k).mid(3, 6)) << k;
    std::vector<int> barraAttesa;
    for (int v = 0; v < 80; ++v) barraAttesa.push_back(v);
    EXPECT_EQ(barra, barraAttesa);
    EXPECT_EQ(Immagine(), ImmagineAttesa());
    EXPECT_TRUE(ImmagineLetta);
    EXPECT_NE(forms::FindForm(QString::fromLatin1(kFinestraSerbatoio)), nullptr);
}

// The flows driven reply by reply: the frames the program sends are read off
// the line, the replies are the ECU's words from its memory.
class LetturaDiretta : public BancoLettura {
protected:
    void SetUp() override {
        ParametriCollegamento.MsgSuccessivi = 0;  // the pause is the menu tests' business
        m().Comunic.setCommPort(1);
        ASSERT_TRUE(m().Comunic.setPortOpen(true));
    }
    QByteArray Scritti() {
        const QByteArray tutto = linea->testerWritten();
        const QByteArray nuovi = tutto.mid(letti);
        letti = tutto.size();
        return nuovi;
    }
    QByteArray RispostaDa(int32_t indirizzo, int parole = 50) {
        return H("61F0") + ecu.memory().readWordsLowFirst(uint32_t(indirizzo), parole);
    }
    // Answers every read as the ECU would until the flow ends; the frames sent.
    std::vector<QByteArray> Rispondo() {
        std::vector<QByteArray> trame;
        for (int i = 0; i < 100; ++i) {
            const QByteArray t = Scritti();
            if (t.isEmpty()) break;
            trame.push_back(t);
            DecodificoRispostaBlocchi(RispostaDa(IndirizzoLetturaMemoria));
        }
        return trame;
    }
    qsizetype letti = 0;
};

TEST_F(LetturaDiretta, TheGuidedReadEndsOnTheNextStepWithTesterPresentPolling) {
    std::vector<int16_t> barra;
    std::vector<int16_t> passi;
    int scaricata = 0;
    // The guided download's entry: its bar, and its end of the read counted.
    CambioVoce(QString::fromLatin1(kFinestraInizioTunnel), [&](VoceFinestra& v) {
        v.ValoreBarra = [&](int16_t valore) { barra.push_back(valore); };
        v.FineLettura = [&, fine = v.FineLettura](int16_t codice) {
            ++scaricata;
            if (fine) fine(codice);
        };
    });
    Servizi().AproPassoGuidato = [&](int16_t& p) { passi.push_back(p); };
    PassoGuidato = 3;
    TentativiFalliti = 4;
    EXPECT_EQ(PreparoLetturaMemoria(), 80);
    CodiceAtteso = 847;
    InvioDiretto(RichiestaLetturaMemoria(IndirizzoLetturaMemoria));
    const std::vector<QByteArray> trame = Rispondo();
    ASSERT_EQ(trame.size(), 80u);
    EXPECT_EQ(trame[1], TramaLettura(2));
    EXPECT_EQ(barra.size(), 79u);
    EXPECT_EQ(barra.back(), 79);
    EXPECT_EQ(Immagine(), ImmagineAttesa());
    EXPECT_EQ(CodiceAtteso, -1);
    EXPECT_EQ(scaricata, 1);
    EXPECT_EQ(ListaCiclica.Trame[0], CostruiscoTrama(H("3E")));
    EXPECT_TRUE(ListaCiclica.Trame[1].isEmpty());
    EXPECT_EQ(ListaCiclica.Intervallo, ParametriCollegamento.Distanza_TP);
    EXPECT_EQ(ListaCiclica.TimeOut, ParametriCollegamento.Tempo_TP);
    EXPECT_EQ(ListaCiclica.Indice, 0);
    EXPECT_EQ(TentativiFalliti, 0);
    EXPECT_TRUE(PossoInviare);
    EXPECT_TRUE(m().InvioMessaggio.Enabled());
    EXPECT_EQ(m().InvioMessaggio.Interval(), 50);
    EXPECT_EQ(passi, std::vector<int16_t>{4});
    EXPECT_FALSE(ImmagineLetta);  // only the memory-read page sets it
}

TEST_F(LetturaDiretta, TheUploadReadStartsFromItsWriteAcknowledgementAndEndsOnItsConversion) {
    folder.write("CDXMAPPA.TMP", "000001\r\n");
    folder.write("CDXDIAGNOSI.TMP", "000002\r\n");
    folder.write("CDXMAPPA.TMP.PART", "000003\r\n000004\r\n");
    std::vector<std::pair<int16_t, bool>> barre;
    std::vector<int16_t> valori;
    QString segnalazione;
    int converto = 0;
    CambioVoce(QString::fromLatin1(kFinestraUpLoad), [&](VoceFinestra& v) {
        v.Barra = [&](int16_t massimo, bool mostra) { barre.push_back({massimo, mostra}); };
        v.ValoreBarra = [&](int16_t valore) { valori.push_back(valore); };
        v.Messaggio1 = [&](const QString& t) { segnalazione = t; };
        v.FineLettura = [&, fine = v.FineLettura](int16_t codice) {
            ++converto;
            if (fine) fine(codice);
        };
    });
    Servizi().SostituiscoEstensione = [](const QString& t, const QString& s, const QString& e) {
        return t + "|" + s + "|" + e;
    };
    CodiceAtteso = 900;
    m().TimeOutReq.SetEnabled(false);
    AvvioLetturaUpLoad();
    EXPECT_FALSE(QFileInfo::exists(folder.file("CDXMAPPA.TMP")));
    EXPECT_FALSE(QFileInfo::exists(folder.file("CDXDIAGNOSI.TMP")));
    EXPECT_FALSE(QFileInfo::exists(folder.file("CDXMAPPA.TMP.PART")));
    EXPECT_EQ(barre, (std::vector<std::pair<int16_t, bool>>{{80, true}}));
    EXPECT_EQ(segnalazione, LeggoTestoLingua(kFinestraUpLoad, "SEGNALAZIONE1.5") + "|Fxx|" + EstensioneFileMappa);
    EXPECT_EQ(CodiceAtteso, 900);
    EXPECT_TRUE(m().TimeOutReq.Enabled());
    EXPECT_EQ(IndirizzoInizioProgrammazione, 0xE0000);
    EXPECT_EQ(IndirizzoFineProgrammazione, 0xE1F3F);

    const std::vector<QByteArray> trame = Rispondo();
    ASSERT_EQ(trame.size(), 80u);
    EXPECT_EQ(trame[0], TramaLettura(1));
    EXPECT_EQ(trame[79], TramaLettura(80));
    EXPECT_EQ(valori.size(), 79u);
    EXPECT_EQ(valori.front(), 1);
    EXPECT_EQ(Immagine(), ImmagineAttesa());
    EXPECT_EQ(converto, 1);
    EXPECT_EQ(CodiceAtteso, -1);
    EXPECT_TRUE(PossoInviare);
}

// A reply with other than the words asked is no block of the image: nothing
// of it is kept, CodiceAtteso comes back and the time-out fires 200 ms later.
TEST_F(LetturaDiretta, AReplyWithOtherThanTheWordsAskedIsAFailedRead) {
    PreparoLetturaMemoria();
    CodiceAtteso = 240;
    SequenzaScrittura.Codici[0] = 240;
    SequenzaScrittura.TimeOut[0] = 2000;
    DecodificoRispostaBlocchi(RispostaDa(0xE0000));
    ASSERT_EQ(IndirizzoLetturaMemoria, 0xE0064);
    Scritti();
    QFile parte(PercorsoParteImmagine());
    ASSERT_TRUE(parte.open(QIODevice::ReadOnly));
    const QByteArray prima = parte.readAll();
    parte.close();
    EXPECT_EQ(prima.size(), 400);

    const QByteArray buona = RispostaDa(0xE0064);
    const QByteArray casi[] = {buona.left(buona.size() - 2), buona + H("0102"), buona.left(buona.size() - 1),
                               H("61F0")};
    for (const QByteArray& r : casi) {
        SCOPED_TRACE(r.size());
        CodiceAtteso = 240;
        m().TimeOutReq.SetInterval(2000);
        m().TimeOutReq.SetEnabled(true);
        DecodificoRispostaBlocchi(r);
        EXPECT_EQ(CodiceAtteso, 240);
        EXPECT_TRUE(m().TimeOutReq.Enabled());
        EXPECT_EQ(m().TimeOutReq.Interval(), 200);
        EXPECT_EQ(IndirizzoLetturaMemoria, 0xE0064);
        EXPECT_TRUE(Scritti().isEmpty());
        ASSERT_TRUE(parte.open(QIODevice::ReadOnly));
        EXPECT_EQ(parte.readAll(), prima);
        parte.close();
    }
    // Another flow's code: the reply is not this read's.
    CodiceAtteso = 420;
    m().TimeOutReq.SetInterval(2000);
    DecodificoRispostaBlocchi(buona);
    EXPECT_EQ(CodiceAtteso, 420);
    EXPECT_EQ(m().TimeOutReq.Interval(), 2000);
    EXPECT_TRUE(Scritti().isEmpty());
}

// A new read after an abandoned one starts its image from record 1 again.
TEST_F(LetturaDiretta, ANewReadNeverAppendsToAnAbandonedOne) {
    PreparoLetturaMemoria();
    CodiceAtteso = 900;
    for (int i = 0; i < 10; ++i) DecodificoRispostaBlocchi(RispostaDa(IndirizzoLetturaMemoria));
    ecu.memory().setWord(0xE0000, 0x0102);  // the ECU changed meanwhile
    Scritti();
    AvvioLetturaUpLoad();
    ASSERT_EQ(Rispondo().size(), 80u);
    EXPECT_EQ(Immagine(), ImmagineAttesa());
    EXPECT_EQ(Immagine().left(8), "000258\r\n");
}

bool Guasto(const Risposta&) {
    CodiceAtteso = 999;
    return false;
}
bool Eccezione(const Risposta&) { throw std::runtime_error("control gone"); }
int chiamate = 0;
bool Conto(const Risposta&) {
    ++chiamate;
    return true;
}

TEST_F(LetturaDiretta, TheBlockFrameIgnoresWhatItHasNoHandlerForAndTrapsAFailingOne) {
    const GestoreBlocco b6 = GestoreDelBlocco(0xB6);
    RegistroBlocco(0xB6, &Conto);
    CodiceAtteso = 310;
    m().TimeOutReq.SetInterval(2000);
    m().TimeOutReq.SetEnabled(true);
    for (const char* r : {"61A6", "61F1", "61A4", "61", "61A5", "61EF"}) {
        DecodificoRispostaBlocchi(H(r));
        EXPECT_EQ(CodiceAtteso, 310) << r;
        EXPECT_EQ(m().TimeOutReq.Interval(), 2000) << r;
        EXPECT_TRUE(m().TimeOutReq.Enabled()) << r;
    }
    DecodificoRispostaBlocchi(H("61B60102"));
    EXPECT_EQ(chiamate, 1);

    for (GestoreBlocco g : {&Guasto, &Eccezione}) {
        RegistroBlocco(0xB6, g);
        CodiceAtteso = 310;
        m().TimeOutReq.SetInterval(2000);
        DecodificoRispostaBlocchi(H("61B60102"));
        EXPECT_EQ(CodiceAtteso, 310);
        EXPECT_TRUE(m().TimeOutReq.Enabled());
        EXPECT_EQ(m().TimeOutReq.Interval(), 200);
    }
    RegistroBlocco(0xB6, b6);
}

}  // namespace
}  // namespace cadrix::test
