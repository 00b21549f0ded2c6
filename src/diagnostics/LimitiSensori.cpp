#include "diagnostics/LimitiSensori.h"

#include "calibration/AccessoSensori.h"
#include "calibration/ParoleImpianto.h"
#include "calibration/SensoriImpianto.h"
#include "calibration/Stato.h"
#include "diagnostics/Stato.h"
#include "diagnostics/TabellaCodici.h"
#include "link/Stato.h"

#include <cmath>

namespace cadrix {
namespace {

// The twenty limit columns: the parameter, and its minimum, maximum and
// default columns (no limits for the conversion pair).
struct ColonneLimite {
    int Parametro;
    const char* Min;
    const char* Max;
    const char* Default;
};
constexpr ColonneLimite kColonne[] = {
    {par::N1, "N1_Min", "N1_Max", "N1"},
    {par::Q1, "Q1_Min", "Q1_Max", "Q1"},
    {par::N2, "N2_Min", "N2_Max", "N2"},
    {par::Q2, "Q2_Min", "Q2_Max", "Q2"},
    {par::MinConv, nullptr, nullptr, "MinConvmV"},
    {par::MaxConv, nullptr, nullptr, "MaxConvmV"},
    {par::MinFis, "MinFis_Min", "MinFis_Max", "MinFis"},
    {par::MaxFis, "MaxFis_Min", "MaxFis_Max", "MaxFis"},
};

// A number of the current row; false for a Null, a missing column or a text.
bool leggo(const dao::Recordset& rs, const char* colonna, double& v) {
    QVariant x;
    if (rs.GetField(QLatin1String(colonna), x) != dao::err::Ok || !Numerico(x)) return false;
    v = Numero(x);
    return true;
}

// The current row into entry k when all twenty columns hold numbers.
void copioRiga(const dao::Recordset& rs, int k) {
    if (!rs.IsOpen() || rs.Eof() || rs.Bof()) return;
    double v[std::size(kColonne)][3] = {};
    for (size_t i = 0; i < std::size(kColonne); ++i) {
        const ColonneLimite& c = kColonne[i];
        if (!leggo(rs, c.Default, v[i][2])) return;
        if (c.Min && (!leggo(rs, c.Min, v[i][0]) || !leggo(rs, c.Max, v[i][1]))) return;
    }
    RecordCodiceDiagnosi& r = TabellaCodiciDiagnosi[size_t(k)];
    for (size_t i = 0; i < std::size(kColonne); ++i) {
        ParametroCodice& p = r.Parametri[size_t(kColonne[i].Parametro)];
        if (kColonne[i].Min) {
            p.ValoreMin = v[i][0];
            p.ValoreMax = v[i][1];
        }
        p.ValoreDefault = v[i][2];
    }
}

// A code or sensor key as the seek wants it: an integer when it is one.
QVariant chiave(const QVariant& v) {
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (ok && v.typeId() != QMetaType::QString && d == std::floor(d)) return qint64(d);
    return v;
}

// The row of `tabella` whose PER_CODICE key is `codice`, into entry k.
void cercoSensore(const QString& tabella, const QVariant& codice, int k) {
    dao::Recordset rs;
    bool trovato = false;
    if (DatabaseSensori.OpenTable(tabella, rs) == dao::err::Ok &&
        rs.SetIndex(QStringLiteral("PER_CODICE")) == dao::err::Ok &&
        rs.Seek(QStringLiteral("="), {chiave(codice)}) == dao::err::Ok && !rs.NoMatch())
        trovato = true;
    if (trovato) copioRiga(rs, k);
    if (rs.IsOpen()) rs.Close();
}

// The first row (rowid order) of a query into entry k; false when there is
// none (a missing table or column gives none).
bool primaRiga(const QString& sql, const QVariantList& valori, int k) {
    dao::Recordset rs;
    if (DatabaseSensori.OpenQuery(sql + QStringLiteral(" ORDER BY rowid"), valori, rs) != dao::err::Ok) return false;
    const bool riga = !rs.Eof();
    if (riga) copioRiga(rs, k);
    rs.Close();
    return riga;
}

// The fuel and aspiration column: LPG_ or GNV_, Aspirato or Turbo.
QString colonnaMotore() {
    const double t = TipoImpianto.Valore;
    return (BitParola(t, kBitMetano) ? QStringLiteral("GNV_") : QStringLiteral("LPG_")) +
           (BitParola(t, kBitTurbo) ? QStringLiteral("Turbo") : QStringLiteral("Aspirato"));
}

void applicabilita() {
    auto presente = [](int k, bool condizione) {
        RecordCodiceDiagnosi& r = TabellaCodiciDiagnosi[size_t(k)];
        r.Presente = r.Previsto && condizione;
    };
    const double sensori = ConfigurazioneSensori.Valore;
    const double impianto = ConfigurazioneImpianto.Valore;
    const double cilindri = ParametriImpianto.NumeroCilindri.Valore;
    presente(kP1105, BitParola(sensori, 1));
    presente(kP1120, BitParola(impianto, 0));
    for (int i = 0; i < 8; ++i) {
        presente(kP1201 + i, cilindri >= i + 1);
        presente(kP1263 + i, cilindri >= i + 1);
    }
    RecordCodiceDiagnosi& p1232 = TabellaCodiciDiagnosi[kP1232];
    p1232.Presente = p1232.Previsto;
    if (p1232.Previsto && BitParola(TipoImpianto.Valore, kBitTurbo)) p1232.AbilitatoDefault = false;
    presente(kP1335, ParametriImpianto.SorgenteGiri.Valore != 0);
    presente(kP1130, BitParola(impianto, 4));
    presente(kP1150, BitParola(impianto, 5));
}

void sensoriGas(const TabelleFamiglia& tabelle) {
    dao::Recordset coppia;
    if (DatabaseSensori.OpenTable(QStringLiteral("P1_TGAS"), coppia) != dao::err::Ok) return;
    QVariant p1, tgas;
    if (coppia.SetIndex(QStringLiteral("PER_CODICE")) == dao::err::Ok &&
        coppia.Seek(QStringLiteral("="), {chiave(SensoreP1TGAS.Valore)}) == dao::err::Ok && !coppia.NoMatch()) {
        coppia.GetField(QStringLiteral("SensP1"), p1);
        coppia.GetField(QStringLiteral("SensTGAS"), tgas);
    }
    coppia.Close();
    if (p1.isNull()) return;  // neither sensor without the pressure sensor
    cercoSensore(tabelle.SensoreP1, p1, kP1190);
    if (!tgas.isNull()) cercoSensore(QStringLiteral("TEMPERATURA_GAS"), tgas, kP1180);
}

void sensoreMAP(const TabelleFamiglia& tabelle) {
    const QString testa = QStringLiteral("SELECT * FROM ") + tabelle.SensoreMAP + QStringLiteral(" WHERE ") + colonnaMotore();
    const QString generico = QStringLiteral(" AND OffsetC = 1 AND Amplificazione = 1 AND OffsetF = 1");
    if (BitParola(ConfigurazioneSensori.Valore, 5)) {
        primaRiga(testa + generico, {}, kP1105);
        return;
    }
    const LineaSensore& l = TaraturaSensoreMAP;
    const QVariantList linea{std::round(l.OffsetC.Valore), std::round(l.Amplificazione.Valore),
                             std::round(l.OffsetF.Valore)};
    // A line without a row of its own takes the generic sensor's row.
    if (!primaRiga(testa + QStringLiteral(" AND OffsetC = ? AND Amplificazione = ? AND OffsetF = ?"), linea, kP1105))
        primaRiga(testa + generico, {}, kP1105);
}

void sensoreAcqua() {
    const QString& f = FamigliaCentralina;
    bool perProdotto = false;
    for (const char* x : {"VLA", "VLS", "VLN", "VLX", "BRX"}) perProdotto = perProdotto || f == QLatin1String(x);
    if (perProdotto) {
        primaRiga(QStringLiteral("SELECT * FROM TEMPERATURA_ACQUA WHERE TIPOPRODOTTO = ?"),
                  {qint64(std::round(ParametriImpianto.ProdottoSensoreAcqua.Valore))}, kP1115);
        return;
    }
    const double sensori = ConfigurazioneSensori.Valore;
    const int s = BitParola(sensori, 0) && BitParola(sensori, 4) ? 1 : 0;
    primaRiga(QStringLiteral("SELECT * FROM TEMPERATURA_ACQUA WHERE ") + colonnaMotore() +
                  QStringLiteral(" AND OffsetC = ? AND Amplificazione = ? AND OffsetF = ?"),
              {s, s, s}, kP1115);
}

}  // namespace

void CaricoCaratteristicheSensori() {
    applicabilita();
    SessioneSensori db;
    if (!db.Aperto()) return;
    const TabelleFamiglia tabelle = TabelleDellaFamiglia(FamigliaCentralina);
    sensoriGas(tabelle);
    sensoreMAP(tabelle);
    sensoreAcqua();
}

}  // namespace cadrix
