/*
 * Feeds the installation page's combo boxes from the sensor database and maps stored values back
 * to list positions. The list builders return plain data and thin wrappers put it into a control,
 * so the finders also exist in two forms, one on plain data and one that first copies the
 * control's entries. Injector lookups share the same table choice and phase filter, so a name
 * listed for an installation type can be found again with that same type. Database failures give
 * an empty list, -1 or false. Choosing an injector changes the shared ParametriIniettore; the
 * other functions leave the calibration values alone.
 */
#include "pages/guided/ElenchiImpianto.h"

#include "calibration/AccessoSensori.h"
#include "calibration/Stato.h"
#include "calibration/ParoleImpianto.h"
#include "link/Stato.h"
#include "platform/basic/Basic.h"
#include "platform/forms/ComboBox.h"
#include "base/Stato.h"

#include <cmath>
#include <utility>

namespace cadrix {

namespace {

// The table name is joined into the SQL text because a query parameter cannot stand for a table;
// it is one of two fixed literals, while the values go in as parameters.
QString TabellaIniettori(double tipoImpianto) {
    return BitParola(tipoImpianto, kBitMetano) ? QStringLiteral("INIETTORI_CNG") : QStringLiteral("INIETTORI_LPG");
}

void RiempioTesti(forms::ComboBox& lista, const QStringList& testi) {
    lista.Clear();
    for (const QString& t : testi) lista.AddItem(t);
}

// The injector fields and the ParametriIniettore entry each fills.
const std::pair<const char*, int> kCampiIniettore[] = {
    {"AlphaInjG", Iniettore::AlphaInjG},         {"QInjG", Iniettore::QInjG},
    {"DTonVBat_m1", Iniettore::DTonVBat_m1},     {"DTonVBat_q1", Iniettore::DTonVBat_q1},
    {"DTonVBat_m2", Iniettore::DTonVBat_m2},     {"DTonVbat_q2", Iniettore::DTonVbat_q2},
    {"DTonVbat_s", Iniettore::DTonVbat_s},       {"DTonP1_m1", Iniettore::DTonP1_m1},
    {"DTonP1_q1", Iniettore::DTonP1_q1},         {"DTonP1_m2", Iniettore::DTonP1_m2},
    {"DTonP1_q2", Iniettore::DTonP1_q2},         {"DTonP1_s", Iniettore::DTonP1_s},
    {"VMantInj", Iniettore::VMantInj},           {"SUVbat_m1", Iniettore::SUVbat_m1},
    {"SUVbat_q1", Iniettore::SUVbat_q1},         {"SpeedUpMax", Iniettore::SpeedUpMax},
    {"DeltaP_Ref_SU", Iniettore::DeltaP_Ref_SU}, {"M_SpeedUpDeltaP", Iniettore::M_SpeedUpDeltaP},
    {"SpeedUpFreddo", Iniettore::SpeedUpFreddo}, {"NInjSUIncreased", Iniettore::NInjSUIncreased},
    {"Phi", Iniettore::Phi},
};

}  // namespace

std::vector<VoceElenco> ElencoCommutatori() {
    std::vector<VoceElenco> voci;
    // The session object stays in scope while the rows are read; if the database does not open,
    // the list is empty.
    SessioneSensori db;
    if (!db.Aperto()) return voci;
    dao::Recordset& rs = RecordsetCommutatori;
    if (DatabaseSensori.OpenTable(QStringLiteral("COMMUTATORI"), rs) != dao::err::Ok ||
        rs.SetIndex(QStringLiteral("PER_TIPO")) != dao::err::Ok)
        return voci;
    // The rows come in the order of the PER_TIPO index selected above, and that order becomes the
    // list order.
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        const QVariant nome = rs.Fields(QStringLiteral("NOME"));
        const QVariant tipo = rs.Fields(QStringLiteral("Tipo_Commutatore"));
        // A row without a numeric type or without a name is skipped, since its entry would have no
        // usable item data or no text.
        if (!Numerico(tipo) || !nome.isValid() || nome.isNull()) continue;
        voci.push_back({nome.toString(), InteroParola(Numero(tipo))});
    }
    return voci;
}

void RiempioListaCommutatori(forms::ComboBox& lista) {
    lista.Clear();
    RiempioElenco(lista, ElencoCommutatori());
}

std::vector<VoceElenco> ElencoBobine() {
    SessioneSensori db;
    if (!db.Aperto()) return {};
    return VociDaQuery(QStringLiteral("SELECT * FROM BOBINE ORDER BY ID"), "DESCRIZIONE_INTERFACCIA", "Valore");
}

void RiempioElencoBobine(forms::ComboBox& lista) {
    lista.Clear();
    RiempioElenco(lista, ElencoBobine());
}

QStringList ElencoIniettori(double tipoImpianto) {
    QStringList nomi;
    SessioneSensori db;
    if (!db.Aperto()) return nomi;
    dao::Recordset rs;
    const QString sql = QStringLiteral("SELECT Nome FROM ") + TabellaIniettori(tipoImpianto) +
                        QStringLiteral(" WHERE Gaseus_Liquid = ? ORDER BY Nome");
    // A failed query returns the still empty list, so callers cannot tell it from a table with no
    // matching injectors.
    if (DatabaseSensori.OpenQuery(sql, {int(FaseIniettori(tipoImpianto))}, rs) != dao::err::Ok) return nomi;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QVariant nome = rs.Fields(QStringLiteral("NOME"));
        if (nome.isValid() && !nome.isNull()) nomi << nome.toString();
    }
    rs.Close();
    return nomi;
}

void RiempioElencoIniettori(forms::ComboBox& lista, double tipoImpianto) {
    lista.Clear();
    RiempioTesti(lista, ElencoIniettori(tipoImpianto));
}

// Two, three and four are offered whatever the ECU reports. A count of 7 gives 2 to 6, and 8 adds
// "8" after "6"; there is no entry for 7.
QStringList ElencoCilindri() {
    QStringList c{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
    const int16_t massimo = CaratteristicheCentralina.N_Cilindri;
    if (massimo >= 5) c << QStringLiteral("5");
    if (massimo >= 6) c << QStringLiteral("6");
    if (massimo >= 8) c << QStringLiteral("8");
    return c;
}

void RiempioListaCilindri(forms::ComboBox& lista) { RiempioTesti(lista, ElencoCilindri()); }

// The value is rounded to the nearest integer before the mask: 35 (0x23) gives the key 32 (0x20).
// The item data is compared unmasked, so an entry with low bits set is not matched.
int16_t CercoVoceListaDaCodice(double valore, const std::vector<int32_t>& dati) {
    if (ModoGuidato && DirezioneGuidata) return -1;
    const int32_t chiave = static_cast<int32_t>(std::floor(valore + 0.5)) & 0xF0;
    for (size_t i = 0; i < dati.size(); ++i)
        if (dati[i] == chiave) return static_cast<int16_t>(i);
    return -1;
}

int16_t CercoVoceListaDaCodice(double valore, const forms::ComboBox& lista) {
    std::vector<int32_t> dati;
    // Copied in list order, so the index found is also the index in the control.
    for (int32_t i = 0; i < lista.ListCount(); ++i) dati.push_back(lista.ItemData(i));
    return CercoVoceListaDaCodice(valore, dati);
}

// Works in two steps: the database turns the parameters into a name, then the name is looked up in
// the given list. It returns -1 too when the injector exists but the list does not contain it.
int16_t CercoIniettorePerParametri(double tipoImpianto, double alphaInjG, double qInjG, const QStringList& elenco) {
    SessioneSensori db;
    if (!db.Aperto()) return -1;
    dao::Recordset rs;
    const QString sql = QStringLiteral("SELECT Nome FROM ") + TabellaIniettori(tipoImpianto) +
                        QStringLiteral(" WHERE Gaseus_Liquid = ? AND AlphaInjG = ? AND QInjG = ? ORDER BY Nome");
    // Both parameters are formatted without decimals and turned back into numbers, so the query
    // compares whole values: 120.3 is searched as 120.
    const QVariantList valori{int(FaseIniettori(tipoImpianto)), basic::Format(alphaInjG, QStringLiteral("#0")).toDouble(),
                              basic::Format(qInjG, QStringLiteral("#0")).toDouble()};
    if (DatabaseSensori.OpenQuery(sql, valori, rs) != dao::err::Ok || rs.Eof()) return -1;
    const QVariant nome = rs.Fields(QStringLiteral("NOME"));
    rs.Close();
    if (!nome.isValid() || nome.isNull()) return -1;
    // Blanks at the ends and letter case are ignored on both sides, as in LeggoParametriIniettore.
    const QString cercato = nome.toString().trimmed().toUpper();
    for (qsizetype i = 0; i < elenco.size(); ++i)
        if (elenco[i].trimmed().toUpper() == cercato) return static_cast<int16_t>(i);
    return -1;
}

int16_t CercoIniettorePerParametri(double tipoImpianto, double alphaInjG, double qInjG, const forms::ComboBox& lista) {
    QStringList elenco;
    for (int32_t i = 0; i < lista.ListCount(); ++i) elenco << lista.List(i);
    return CercoIniettorePerParametri(tipoImpianto, alphaInjG, qInjG, elenco);
}

bool LeggoParametriIniettore(double tipoImpianto, const QString& nome) {
    SessioneSensori db;
    if (!db.Aperto()) return false;
    dao::Recordset rs;
    // The name stays a value: it is compared here, whole, blanks and case aside.
    const QString sql = QStringLiteral("SELECT * FROM ") + TabellaIniettori(tipoImpianto) +
                        QStringLiteral(" WHERE Gaseus_Liquid = ?");
    if (DatabaseSensori.OpenQuery(sql, {int(FaseIniettori(tipoImpianto))}, rs) != dao::err::Ok) return false;
    const QString cercato = nome.trimmed().toUpper();
    while (!rs.Eof() && rs.Fields(QStringLiteral("NOME")).toString().trimmed().toUpper() != cercato) rs.MoveNext();
    if (rs.Eof()) return false;
    // The row is collected here first, so that a non-numeric field found halfway through returns
    // before ParametriIniettore has been touched.
    std::array<double, std::size(kCampiIniettore)> valori{};
    for (size_t i = 0; i < std::size(kCampiIniettore); ++i) {
        const QVariant v = rs.Fields(QLatin1String(kCampiIniettore[i].first));
        if (!Numerico(v)) return false;
        valori[i] = Numero(v);
    }
    rs.Close();
    // Only Valore is written; ValoreLetto keeps the earlier reading, so the new injector shows up
    // as a change until it is saved.
    for (size_t i = 0; i < std::size(kCampiIniettore); ++i)
        ParametriIniettore[size_t(kCampiIniettore[i].second)].Valore = valori[i];
    return true;
}

// This is an exact comparison; setting a field back to its as-read value makes it unchanged again.
bool ControlloCambiamentiMotore() {
    const ModelloParametriImpianto& p = ParametriImpianto;
    return p.Cilindrata.Valore != p.Cilindrata.ValoreLetto || p.NumeroCilindri.Valore != p.NumeroCilindri.ValoreLetto;
}

}  // namespace cadrix
