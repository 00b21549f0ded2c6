/*
 * Turns the hardware code of the connected ECU into family settings, capabilities and a menu
 * table. CercoCentralina resets the shared state, opens the database, lets cerco find the row and
 * closes the database again. The row's Tipo gives the family, and only one the edition serves goes
 * on to impostoFamiglia and leggoCaratteristiche. The results are left in globals such as
 * BlocchiProgrammazione, TabellaCanali and CaratteristicheCentralina. The reset has to come first,
 * because the later steps write only what differs from the defaults.
 */
#include "link/RicercaCentralina.h"

#include "base/Avvisi.h"
#include "base/Database.h"
#include "base/File.h"
#include "base/Lingua.h"
#include "base/Stato.h"
#include "base/TabellaCanali.h"
#include "database/DatabaseCentraline.h"
#include "database/Stato.h"
#include "link/Gestori.h"
#include "link/Identificazione.h"
#include "link/Stato.h"
#include "link/TabellaMenu.h"
#include "platform/basic/Basic.h"
#include "platform/dao/Dao.h"

#include <utility>

namespace cadrix {
namespace {

// Callers test a column with this before intero, so that an empty or non-numeric cell leaves the
// default in place.
bool numerico(const QVariant& v) { return v.isValid() && !v.isNull() && basic::IsNumeric(v.toString()); }

int16_t intero(const QVariant& v) { return basic::CInt(v.toDouble()); }

// A Yes/No value as -1 / 0 (Null reads false).
int16_t booleano(const QVariant& v) { return v.isValid() && !v.isNull() && v.toDouble() != 0 ? -1 : 0; }

// A family that matches no list gives false, and cerco then stops before any family setting is
// made. A name added here also needs a branch in impostoFamiglia, which has no fallback of its
// own.
bool riconosciutaInEdizione(const QString& f) {
    const FlagsEdizione& e = FlagEdizione;
    for (const char* n : {"Q31MY07", "TDX", "S&R", "VLX"})
        if (f == QLatin1String(n)) return !e.EdizioneKitBRX;
    for (const char* n : {"VLS", "VLA", "VLN", "Q31MY10"})
        if (f == QLatin1String(n)) return true;
    // BRX is the one family that needs a particular edition; with neither flag set it is refused.
    if (f == QLatin1String("BRX")) return e.EdizioneNRK || e.EdizioneKitBRX;
    return false;
}

// Three editions show one common name in place of the family's own. Lunavia does not pass through
// here, so it stays the same in them.
QString nomeProdotto(const char* nome) {
    const FlagsEdizione& e = FlagEdizione;
    if (e.EdizioneDovrani || e.EdizioneQY || e.EdizioneRVK) return QStringLiteral("GAS");
    return QLatin1String(nome);
}

void imposto(const char* immagine, const char* file) {
    EstensioneImmagineMappa = QLatin1String(immagine);
    EstensioneFileMappa = QLatin1String(file);
}

// Runs after AzzeroFamigliaCentralina, and a branch may rely on the defaults set there: TDX
// assigns no programming blocks and so keeps kBlocchiProgrammazioneBase.
void impostoFamiglia() {
    const QString& f = FamigliaCentralina;
    if (f == QLatin1String("S&R")) {
        imposto(".MSR", ".FSR");
        BlocchiProgrammazione = {2412, 3712, 3807, 2368, 2391, 2366};
        NomeProdottoCentralina = nomeProdotto("Cadrix Snap&Run");
    } else if (f == QLatin1String("VLS") || f == QLatin1String("VLA") || f == QLatin1String("VLN") ||
               f == QLatin1String("Q31MY10") || f == QLatin1String("VLX")) {
        imposto(".MSR", ".FSR");
        BlocchiProgrammazione = {551, 552, 1272, 513, 532, 512};
        NomeProdottoCentralina = nomeProdotto("Cadrix Snap&Run");
    } else if (f == QLatin1String("BRX")) {
        imposto(".MSR", ".FSR");
        BlocchiProgrammazione = {2412, 3712, 3807, 2368, 2391, 2366};
        NomeProdottoCentralina = QStringLiteral("Lunavia");
    } else if (f == QLatin1String("Q31MY07")) {
        imposto(".MWR", ".FWR");
        BlocchiProgrammazione = {2412, 3712, 3807, 2112, 2135, 2104};
        NomeProdottoCentralina = nomeProdotto("Cadrix 31 MY07");
    } else if (f == QLatin1String("TDX")) {
        imposto(".MXR", ".FXR");
        NomeProdottoCentralina = nomeProdotto("Cadrix TDX");
        const QString unita = LeggoTestoLingua(QStringLiteral("UNITA_MISURA"), QStringLiteral("UNITA_8"));
        // These are the same two rows that AzzeroFamigliaCentralina puts back to "#0" and their
        // own units. A further row changed here must be restored there too, or it would keep the
        // TDX format for the next ECU.
        for (int riga : {20, 27}) {
            TabellaCanali[riga].Formato = QStringLiteral("#0.0");
            TabellaCanali[riga].Unita = unita;
        }
    }
}

// The thirteen flag columns that must all hold a value.
constexpr const char* kColonneFlag[] = {"LockHard", "LockSoft",  "Rpm",          "Lambda1",  "Lambda2",
                                        "DefLambda", "PetrolPress", "PWMPompa",  "EOBD",     "Debimetro",
                                        "Dis_MessaPunto", "Dis_Prog", "Dis_Delete"};

// Capabilities of the found row, the guided proposals and the menu table.
int leggoCaratteristiche(const dao::Recordset& ecu, dao::Recordset& guidata, const QString& codice) {
    // Every column is read before anything is stored. If one of them is Null, or the two numbers
    // are not numeric, the record and the menu table keep their reset values; the result is still
    // Ok, so the ECU counts as recognised.
    QVariantHash riga;
    for (const char* c : kColonneFlag) {
        QVariant v;
        if (const int rc = ecu.GetField(QLatin1String(c), v); rc != dao::err::Ok) return rc;
        riga.insert(QLatin1String(c), v);
    }
    QVariant cilindri, anticipo;
    if (const int rc = ecu.GetField(QStringLiteral("SparkAdv"), anticipo); rc != dao::err::Ok) return rc;
    if (const int rc = ecu.GetField(QStringLiteral("N_Cilindri"), cilindri); rc != dao::err::Ok) return rc;
    for (const QVariant& v : std::as_const(riga))
        if (!v.isValid() || v.isNull()) return dao::err::Ok;
    if (!numerico(anticipo) || !numerico(cilindri)) return dao::err::Ok;

    RecordCaratteristiche& c = CaratteristicheCentralina;
    c.N_Cilindri = intero(cilindri);
    // In this edition the lock and disable flags are forced to 0 whatever the row says. Their
    // columns must still hold a value, since the check above has already run.
    const bool nrk = FlagEdizione.EdizioneNRK;
    auto flag = [&](const char* n) { return booleano(riga.value(QLatin1String(n))); };
    c.LockHard = nrk ? 0 : flag("LockHard");
    c.LockSoft = nrk ? 0 : flag("LockSoft");
    c.Dis_MessaPunto = nrk ? 0 : flag("Dis_MessaPunto");
    c.Dis_Prog = nrk ? 0 : flag("Dis_Prog");
    c.Dis_Delete = nrk ? 0 : flag("Dis_Delete");
    c.Rpm = flag("Rpm");
    c.Lambda1 = flag("Lambda1");
    c.Lambda2 = flag("Lambda2");
    c.DefLambda = flag("DefLambda");
    c.PetrolPress = flag("PetrolPress");
    c.PWMPompa = flag("PWMPompa");
    c.EOBD = flag("EOBD");
    c.Debimetro = flag("Debimetro");
    c.SparkAdv = intero(anticipo);

    // Having no row of proposals is no error: the fields ending in Guidato then keep their
    // defaults.
    if (const int rc = guidata.Seek(QStringLiteral("="), {codice}); rc != dao::err::Ok) return rc;
    if (!guidata.NoMatch()) {
        const std::pair<const char*, std::pair<int16_t*, int16_t*>> proposte[] = {
            {"Rpm", {&c.Rpm, &c.RpmGuidato}},
            {"Lambda1", {&c.Lambda1, &c.Lambda1Guidato}},
            {"Lambda2", {&c.Lambda2, &c.Lambda2Guidato}},
            {"PetrolPress", {&c.PetrolPress, &c.PetrolPressGuidato}},
            {"PWMPompa", {&c.PWMPompa, &c.PWMPompaGuidato}},
            {"EOBD", {&c.EOBD, &c.EOBDGuidato}},
            {"Debimetro", {&c.Debimetro, &c.DebimetroGuidato}},
        };
        for (const auto& [colonna, campi] : proposte) {
            QVariant v;
            if (const int rc = guidata.GetField(QLatin1String(colonna), v); rc != dao::err::Ok) return rc;
            // A proposal counts only for a capability the ECU has. With Lambda2 at 0 a proposal of
            // 1 is ignored; with Lambda2 at -1 it is stored in Lambda2Guidato.
            if (*campi.first != 0 && numerico(v)) *campi.second = intero(v);
        }
        // These two have no capability flag to depend on, so a numeric value is enough.
        for (const auto& [colonna, campo] : {std::pair{"Map", &c.MapGuidato}, std::pair{"H2O", &c.H2OGuidato}}) {
            QVariant v;
            if (const int rc = guidata.GetField(QLatin1String(colonna), v); rc != dao::err::Ok) return rc;
            if (numerico(v)) *campo = intero(v);
        }
    }

    bool vsr = false;
    // The column is optional. Testing for it first keeps a database without VSR from ending the
    // look-up with a missing-column error; vsr then stays false.
    if (NumeroVersioneCentralina >= 10 && VerificoEsistenzaCampo(ecu, QStringLiteral("VSR"))) {
        QVariant v;
        if (const int rc = ecu.GetField(QStringLiteral("VSR"), v); rc != dao::err::Ok) return rc;
        vsr = booleano(v) != 0;
    }
    CalcoloTabellaMenu(vsr);
    return dao::err::Ok;
}

// The ECU looked up by its hardware code in the open database: its family,
// its settings and its menu; whether the edition serves it goes to `riconosciuta`.
int cerco(bool& riconosciuta) {
    dao::Recordset& ecu = RecordsetECU;
    dao::Recordset& guidata = RecordsetAidedProcedure;
    // Both tables get their index before any Seek, because a DAO Seek works on the current index.
    for (auto [nome, rs] : {std::pair{"ECU", &ecu}, std::pair{"AIDED_PROCEDURE", &guidata}}) {
        if (const int rc = DatabaseCentraline.OpenTable(QLatin1String(nome), *rs); rc != dao::err::Ok) return rc;
        if (const int rc = rs->SetIndex(QStringLiteral("PER_CODICE")); rc != dao::err::Ok) return rc;
    }
    // The same key serves both tables. A code of ten characters is cut to its first eight, and a
    // shorter one is used whole.
    const QString codice = IdentificazioneCentralina.CodiceHardware.left(8);
    if (const int rc = ecu.Seek(QStringLiteral("="), {codice}); rc != dao::err::Ok) return rc;
    // An unknown code is a normal outcome: the result is Ok, `riconosciuta` stays false and the
    // menu gets its form for an absent ECU.
    if (ecu.NoMatch()) {
        FamigliaCentralina.clear();
        TabellaMenuCentralinaAssente();
        return dao::err::Ok;
    }
    QVariant tipo;
    if (const int rc = ecu.GetField(QStringLiteral("Tipo"), tipo); rc != dao::err::Ok) return rc;
    // Upper case and trimming come before the comparison, which is exact: a cell holding "s&r"
    // still matches "S&R".
    FamigliaCentralina = TrimSpazi(tipo.toString().toUpper());
    riconosciuta = riconosciutaInEdizione(FamigliaCentralina);
    // A family the edition does not serve stays readable in FamigliaCentralina, while the other
    // settings remain at their defaults.
    if (!riconosciuta) return dao::err::Ok;
    impostoFamiglia();
    return leggoCaratteristiche(ecu, guidata, codice);
}

}  // namespace

bool VerificoEsistenzaCampo(const dao::Recordset& recordset, const QString& campo) {
    return recordset.IsOpen() && recordset.HasField(campo);
}

// Called before each look-up and also by CancelloIdentificazione. It undoes what impostoFamiglia
// and leggoCaratteristiche may have changed for the previous ECU, with the units read again from
// the language texts.
void AzzeroFamigliaCentralina() {
    CentralinaCercata = false;
    FamigliaCentralina.clear();
    TabellaCanali[27].Formato = QStringLiteral("#0");
    TabellaCanali[27].Unita = LeggoTestoLingua(QStringLiteral("PAR_CANALI"), QStringLiteral("PRESSBENZINA.UM"));
    TabellaCanali[20].Formato = QStringLiteral("#0");
    TabellaCanali[20].Unita = LeggoTestoLingua(QStringLiteral("PAR_CANALI"), QStringLiteral("PRESSBENZSTIMATA.UM"));
    BlocchiProgrammazione = kBlocchiProgrammazioneBase;
    imposto(".MSR", ".FSR");
    CaratteristicheCentralina = RecordCaratteristiche{};
    AzzeroTabellaMenu();
}

bool CercoCentralina(int* errore) {
    if (errore) *errore = dao::err::Ok;
    // The global is only lowered here; a success is told by the return value.
    CentralinaRiconosciuta = false;
    AzzeroFamigliaCentralina();
    bool riconosciuta = false;
    if (AproDatabaseCentraline(CartellaApplicazione, NomeDatabaseSensori)) {
        const int rc = cerco(riconosciuta);
        if (rc != dao::err::Ok) {
            // cerco may have set this to true before a later column failed, so an error has to
            // take it back.
            riconosciuta = false;
            if (errore) *errore = rc;
        }
    } else if (const QString file = CartellaApplicazione + QStringLiteral("/SENSORI/") + NomeDatabaseSensori;
               VerificoEsistenzaFile(file, kSoloFile)) {
        MostroAvviso(Avviso::DatabaseInutilizzabile, file);  // a missing one has had its own box
    }
    // Reached on every path, including a failed opening and an abandoned look-up.
    ChiudoDatabaseCentraline();
    return riconosciuta;
}

}  // namespace cadrix
