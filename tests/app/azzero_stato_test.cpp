// AzzeroStato: every state record back to a fresh one, the open databases closed.
#include "base/AzzeroStato.h"

#include "base/Azzeramento.h"

#include "pages/archive/Stato.h"
#include "pages/autocal/Stato.h"
#include "base/Database.h"
#include "base/Stato.h"
#include "calibration/CalibrazioneGas.h"
#include "calibration/ModelloGiri.h"
#include "calibration/ModelloLambda.h"
#include "pages/guided/SensoriPressione.h"
#include "calibration/Stato.h"
#include "database/DatabaseCentraline.h"
#include "database/DatabaseSensori.h"
#include "database/Stato.h"
#include "diagnostics/Stato.h"
#include "link/Stato.h"
#include "livedata/Stato.h"
#include "obd/Stato.h"
#include "pages/diagnostics/Stato.h"
#include "pages/guided/Stato.h"
#include "pages/tuning/ModelloCommutazione.h"
#include "pages/tuning/ModelloDeformazione.h"
#include "pages/tuning/ModelloSerbatoio.h"
#include "pages/tuning/ModelloTranRil.h"
#include "pages/programming/Stato.h"
#include "replies/Stato.h"
#include "shell/Stato.h"
#include "support/base/ProgramFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace cadrix {
namespace {

// Each record with values off its defaults, through the names the code uses;
// the fields the earlier per-header resets left alone are among them.
void Sporco() {
    // One value off its default is enough for a record to count as changed, so most lines touch a
    // single field of a larger record.
    CartellaApplicazione = QStringLiteral("/x");
    SeparatoreDecimale = 44;
    FlagEdizione.EdizioneQY = true;
    NomeIniCollegamento = QStringLiteral("A.INI");
    PorteZLT[3] = {QStringLiteral("S&R_QVR"), 7};
    BufferIni = QStringLiteral("buffer");
    UltimoFileOffline = QStringLiteral("f");
    // Any value but 99, which is the fresh one; in the same way NumeroParametriCommutazione gets 3
    // below because its fresh value is 25.
    RisultatoMessaggio = 6;
    TabellaCanali[52].Nome = QStringLiteral("canale");

    RichiestaSingola = {QByteArray("\x3e"), 5, 100};
    SequenzaScrittura.Codici[120] = 7;
    ListaCiclica.Trame[5] = "\x21\x01";
    CodiceAtteso = 1500;
    ParametriCollegamento.MsgSuccessivi = 0.5f;
    NumeroFileTraccia = 200;
    BufferRicezione = "\x83";
    IdentificazioneCentralina.InfoC16B = 3;
    FamigliaCentralina = QStringLiteral("S&R");
    CaratteristicheCentralina.Dis_Delete = -1;
    NomeProdottoCentralina = QStringLiteral("Prodotto");
    BlocchiProgrammazione[5] = 1;
    TabellaMenu[kUtilita].Opzioni[13] = {true, true};

    TipoImpianto.Valore = 1;
    CentriPuntiGiri[15].Formato = QStringLiteral("#0");
    MappeDeformazione[1].OpzioniUltime = 2;
    // Elements far inside a table are used here and in other lines, so that a reset or a compare
    // that stops at the first element would be found out.
    MappeDeformazione[1].MappaRit[15][15].ValoreLetto = 3;
    AbilitazioneOL.ValoreConfermato = 4;
    NumeroParametriCommutazione = 3;
    ParametriVSR.TabellaVSR[3][7].Massimo = 9;
    ModoMemory6.NumByte = 1;
    ParametriFreddo[2].ValoreLetto = 5;
    ParametriSerbatoio.Tempo.Valore = 6;
    ParametriCalibrazioneGas.M.ValoreLetto = 7;
    ParametriGiri.PercWinDP.Valore = 3;
    ParametriSonde[1].LambdaMaxSonda.ValoreLetto = 2;
    ParametriPressBenz.Giri1.Valore = 5;
    GrezziVSR[15] = 8;

    ListaCanali[52] = {7, 1};
    RichiestaCommutazione = 1;
    IndirizzoLetturaMemoria = 0xE0000;

    NumeroFileProgrammazione = 2;
    SecondoFileDaProgrammare = QStringLiteral("b.s19");
    ProgrammazioneRifiutata = true;
    PercorsoUltimoSalvataggio = QStringLiteral("/p");

    AcquisizionePuntiAffinamento = true;
    SoftwareVariatoreScelto = QStringLiteral("sw");
    SceltaTunnel.ChiaveVersione = QStringLiteral("VERSIONE_1");
    TabellaValoriOBD[53].Valore = QStringLiteral("1.5");

    PosizioneMenu = {2, 3};
    StileTasti[3].ColoriOpzione[13].ColorePremuto = 5;
    Shell_.ColoriTastiImpostati = true;
    RichiestaLetturaImmagine = 1;
    PaginaAttiva = IdPagina::VisInf;
    PagineModificate[12] = true;
    NumeroPassiGuidati = 4;

    IndiceErroreCorrente = 3;
    PosizioneCanale[0] = -77;
    NumeroValoriOBDVisualizzati = 2;
    VersioneMinimaDiagnosi = 5;
    VersioneCentralinaPagina = 7;

    IndiceCartella = 4;
    FileCopiato = QStringLiteral("A.FSR");
}

// Supplies the program folder in which the second test opens its database files.
class AzzeroStatoTest : public test::ProgramFolderTest {};

// The records every program build holds; any other registered record is
// checked all the same.
constexpr const char* kRecordAttesi[] = {
    "Base_", "Sessione_", "Database_", "ArchivioVeicoli_", "Collegamento_", "Calibrazione_",
    "Risposte_", "Diagnosi_", "DatiLive_", "ValoriOBD_", "OBD_", "ModelloDiagnosi_", "DatabaseDiagnosi_",
    "Programmazione_", "Autocal_", "Guidata_", "PaginaDiagnostica_", "Shell_", "Archivio_",
    "CalibrazioneGas_", "ModelloTranRil_", "ModelloSerbatoio_", "ModelloCommutazione_", "ModelloVSR_",
    "ModelloDeformazione_", "ModelloGiri_", "ModelloLambda_", "SensoriPressione_"};

// Works in four steps: make the records dirty, prove that they are, prove that the expected ones
// are registered, then reset and ask each record whether it equals a fresh one. The proof in the
// second step matters, because a record that was never changed would pass the last one without
// showing anything.
TEST_F(AzzeroStatoTest, EveryRecordComesBackFresh) {
    Sporco();
    // A reference to the registry itself, so the loops before and after the reset go through the
    // same records.
    const std::vector<RecordStato>& records = RecordStatoRegistrati();
    std::vector<std::string> nomi;
    for (const RecordStato& r : records) nomi.emplace_back(r.Nome);
    // A record Sporco cannot reach (no compare, or none of its names known here) is still reset.
    for (const char* n : {"Base_", "Sessione_", "Collegamento_", "Calibrazione_", "Risposte_", "Diagnosi_",
                          "DatiLive_", "ValoriOBD_", "OBD_", "ModelloDiagnosi_", "Programmazione_", "Autocal_", "Guidata_",
                          "PaginaDiagnostica_", "Shell_", "Archivio_", "CalibrazioneGas_", "ModelloTranRil_",
                          "ModelloSerbatoio_", "ModelloCommutazione_", "ModelloVSR_", "ModelloDeformazione_",
                          "ModelloGiri_", "ModelloLambda_", "SensoriPressione_"})
        for (const RecordStato& r : records)
            if (r.Predefinito && std::string(r.Nome) == n) {
                // Reached only for records that have a compare function; Predefinito may be null
                // and is tested before the call. The name list leaves out Database_,
                // ArchivioVeicoli_ and DatabaseDiagnosi_, which are expected in the registry but
                // not required to be dirty here. A new field set in Sporco for another record
                // needs its name in this list to be proved dirty.
                EXPECT_FALSE(r.Predefinito()) << n << " was not dirtied";
            }
    // A record that nobody registered would be missed by the loops over the registry, which see
    // only what is in it. This fixed list of names is what notices it. The names were copied to
    // std::string, so the search compares texts and not pointers.
    for (const char* atteso : kRecordAttesi)
        EXPECT_NE(std::find(nomi.begin(), nomi.end(), atteso), nomi.end()) << atteso << " is not registered";

    AzzeroStato();
    for (const RecordStato& r : records)
        if (r.Predefinito) {
            // Every registered record with a compare is asked, including those that Sporco does
            // not touch.
            EXPECT_TRUE(r.Predefinito()) << r.Nome;
        }
    // The names are the record's fields, not copies of them.
    EXPECT_EQ(&CodiceAtteso, &Collegamento_.CodiceAtteso);
    EXPECT_EQ(&CentriPuntiGiri, &Calibrazione_.CentriPuntiGiri);
    // Defaults that are not zero, checked by value: the compare above only says that a record
    // equals a fresh one, not what a fresh one holds.
    EXPECT_EQ(BlocchiProgrammazione, kBlocchiProgrammazioneBase);
    EXPECT_EQ(NumeroParametriCommutazione, 25);
    EXPECT_EQ(RisultatoMessaggio, 99);
}

TEST_F(AzzeroStatoTest, OpenDatabasesAndTheirRecordsetsAreClosed) {
    // Both databases are opened on the same file name through separate handles, each with one
    // table open. These are ASSERTs because the checks after the reset would mean nothing if the
    // objects had never been open.
    ASSERT_TRUE(AproDatabaseSensori(CartellaApplicazione, NomeDatabaseSensori, true));
    ASSERT_EQ(DatabaseSensori.OpenTable(QStringLiteral("SERBATOIO"), RecordsetSerbatoio), dao::err::Ok);
    ASSERT_TRUE(AproDatabaseCentraline(CartellaApplicazione, NomeDatabaseSensori, true));
    ASSERT_EQ(DatabaseCentraline.OpenTable(QStringLiteral("ECU"), RecordsetECU), dao::err::Ok);
    const dao::Database copia = DatabaseSensori;  // a handle kept elsewhere shares the file

    AzzeroStato();
    // The copy shows that the file is really closed. Had AzzeroStato only put a new handle in the
    // global, this one would still be open.
    EXPECT_FALSE(copia.IsOpen());
    for (const dao::Database* d : {&DatabaseSensori, &DatabaseCentraline}) EXPECT_FALSE(d->IsOpen());
    // The recordsets are globals of their own and must not outlive the databases they were opened
    // from.
    for (const dao::Recordset* r : {&RecordsetSerbatoio, &RecordsetECU}) EXPECT_FALSE(r->IsOpen());
}

}  // namespace
}  // namespace cadrix
