// The windows' table against what the modules register: each row a window
// with the row's page id, no name, page id or menu place twice, the texts'
// section in every language file; an entry registered without a page id
// takes its row's, one with another id is reported; the menu table's options
// against the rows.
#include "app/TabellaFinestre.h"
#include "diagnostics/ElencoErrori.h"
#include "link/Identificazione.h"
#include "link/Registro.h"
#include "link/TabellaMenu.h"
#include "shell/Registrazione.h"
#include "support/base/ProgramFolder.h"

#include <QFile>
#include <QRegularExpression>
#include <set>

#include <gtest/gtest.h>

namespace cadrix {
namespace {

class TabellaFinestre : public test::ProgramFolderTest {};

TEST_F(TabellaFinestre, EveryRowIsARegisteredWindowWithItsPageIdAndItsSection) {
    std::set<QString> nomi;
    std::set<int> pagine;
    std::set<std::pair<int, int>> posti;
    QStringList sezioni;
    for (const char* lingua : {"ITALIANO", "ENGLISH", "ESPANOL"})
        for (const char* tipo : {".LSR", ".DSR"}) {
            QFile f(QStringLiteral(CADRIX_DATI_DIR "/") + QLatin1String(lingua) + QLatin1String(tipo));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
            const QString testo = QString::fromLatin1(f.readAll());
            QStringList qui;
            for (auto m = QRegularExpression(QStringLiteral("^\\[([^\\]]+)\\]"), QRegularExpression::MultilineOption)
                              .globalMatch(testo);
                 m.hasNext();)
                qui << m.next().captured(1);
            sezioni << QStringLiteral("%1:%2").arg(QLatin1String(lingua), qui.join(QLatin1Char('|')));
        }
    for (const IdentitaFinestra& r : kTabellaFinestre) {
        const QString nome = QLatin1String(r.Nome);
        SCOPED_TRACE(r.Nome);
        EXPECT_TRUE(nomi.insert(nome.toUpper()).second) << "named twice";
        if (r.Pagina != IdPagina::Menu) {
            EXPECT_TRUE(pagine.insert(NumeroPagina(r.Pagina)).second) << "page id twice";
        }
        if (r.Funzione >= 0) {
            EXPECT_TRUE(posti.emplace(r.Funzione, r.Opzione).second) << "menu place twice";
        }
        EXPECT_EQ(IdentitaDi(nome), &r);
        if (nome != QLatin1String(kFinestraSeqFasato)) {
            const VoceFinestra* v = FinestraRegistrata(nome);
            ASSERT_NE(v, nullptr) << "not registered";
            EXPECT_TRUE(v->Apri) << "no opener";
            EXPECT_EQ(v->Pagina, r.Pagina);
        }
        // A window's texts are in the section of its name, the ECU information's in its own.
        const char* sezione = nome == QLatin1String(kFinestraVisInf) ? kSezioneVisInf : r.Nome;
        for (const char* lingua : {"ITALIANO", "ENGLISH", "ESPANOL"}) {
            int trovata = 0;
            for (const QString& s : sezioni)
                if (s.startsWith(QLatin1String(lingua) + QLatin1Char(':')) &&
                    s.mid(int(qstrlen(lingua)) + 1).split(QLatin1Char('|')).contains(QLatin1String(sezione)))
                    ++trovata;
            EXPECT_GT(trovata, 0) << "no section " << sezione << " in " << lingua;
        }
    }
    // Every window registered is in the table.
    for (const auto& [nome, voce] : FinestreRegistrate()) EXPECT_NE(IdentitaDi(nome), nullptr) << nome.toStdString();
    for (int16_t i = 0; i < kPagineTaratura; ++i) EXPECT_FALSE(FinestraDelMenu(kMessaPunto, i).isEmpty()) << i;
    EXPECT_TRUE(FinestraDelMenu(kMessaPunto, kPagineTaratura).isEmpty());
    EXPECT_EQ(FinestraDellaPagina(IdPagina::T_MAP), QLatin1String(kFinestraT_MAP));
    EXPECT_TRUE(FinestraDellaPagina(IdPagina::Menu).isEmpty());
}

TEST_F(TabellaFinestre, AnEntryTakesItsRowsPageIdAndAnotherIdIsReported) {
    SostituiscoFinestra(QLatin1String(kFinestraSerbatoio), {.Apri = [] {}});
    ASSERT_NE(FinestraRegistrata(QLatin1String(kFinestraSerbatoio)), nullptr);
    EXPECT_EQ(FinestraRegistrata(QLatin1String(kFinestraSerbatoio))->Pagina, IdPagina::Serbatoio);
    InizioRegistrazione();
    RegistroFinestra(QLatin1String(kFinestraT_Giri), {.Apri = [] {}, .Pagina = IdPagina::T_MAP});
    FineRegistrazione();
    ASSERT_FALSE(Doppioni().isEmpty());
    EXPECT_EQ(Doppioni().front(), QStringLiteral("page id 11 of T_Giri, its row has 13"));
    RegistroModuli();
}

// Every option the menu table shows (among the keys its function lays out),
// in some edition, with no ECU or with one that has every capability, opens
// the window of its row; every row at a menu place is such an option.
TEST_F(TabellaFinestre, EveryOptionTheMenuShowsHasItsRowAndEveryRowItsOption) {
    std::set<std::pair<int, int>> mostrate;
    auto raccolgo = [&] {
        for (int f = 0; f < kFunzioniMenu; ++f)
            for (int i = 0; i < kOpzioniFunzione[size_t(f)]; ++i)
                if (TabellaMenu[f].Opzioni[i].Presente) mostrate.emplace(f, i);
    };
    bool FlagsEdizione::*const edizioni[] = {nullptr,
                                             &FlagsEdizione::EdizioneNRK,
                                             &FlagsEdizione::EdizioneVK,
                                             &FlagsEdizione::EdizioneDiagV1,
                                             &FlagsEdizione::EdizioneDiag,
                                             &FlagsEdizione::EdizioneXJD,
                                             &FlagsEdizione::EdizioneMarevo,
                                             &FlagsEdizione::EdizioneTLVA};
    for (bool FlagsEdizione::*edizione : edizioni) {
        FlagEdizione = {};
        if (edizione) FlagEdizione.*edizione = true;
        IdentificazioneCentralina = {};
        CaratteristicheCentralina = {};
        AzzeroTabellaMenu();
        raccolgo();
        IdentificazioneCentralina.CodiceCalibrazione = TestoFisso("CSNRA012001", 11);
        IdentificazioneCentralina.InfoC6 = TestoFisso("1", 8);
        RecordCaratteristiche& c = CaratteristicheCentralina;
        c.Lambda1 = c.DefLambda = c.PetrolPress = c.EOBD = -1;
        CalcoloTabellaMenu(true);
        raccolgo();
    }
    std::set<std::pair<int, int>> righe;
    for (const IdentitaFinestra& r : kTabellaFinestre)
        if (r.Funzione >= 0) righe.emplace(r.Funzione, r.Opzione);
    for (const auto& [f, i] : mostrate) {
        if (f == kProgrammazione && i == kOpzioneGuidata) continue;  // it opens the guided steps
        EXPECT_TRUE(righe.contains({f, i})) << "option " << f << "." << i << " shown, no row";
    }
    for (const auto& [f, i] : righe) EXPECT_TRUE(mostrate.contains({f, i})) << "row at " << f << "." << i << " never shown";
    EXPECT_TRUE(mostrate.contains({kProgrammazione, kOpzioneGuidata}));
}

}  // namespace
}  // namespace cadrix
