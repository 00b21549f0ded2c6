/*
 * Reads RPM-signal settings from the sensor database, either as parallel lists for the page or as
 * one row copied into ParametriGiri. Bit 3 of the configuration number picks the table or the seek
 * key, an index is set, and the row reached by a seek or a walk goes to LeggoRecordSegnaleGiri,
 * which checks and copies it. The lookups share RecordsetGiri and each opens its table again, so
 * the cursor doesn't survive another lookup. Building the lists also rewrites
 * CodiciVariatoreSegnaleGiri, whose indexes must stay those of the lists.
 */
#include "calibration/SegnaleGiri.h"

#include "base/Conversioni.h"
#include "base/Lingua.h"
#include "calibration/AccessoSensori.h"
#include "calibration/ModelloGiri.h"
#include "calibration/Riletture.h"
#include "calibration/Stato.h"
#include "database/Stato.h"
#include "platform/basic/Basic.h"
#include "platform/forms/ComboBox.h"

#include <algorithm>

namespace cadrix {

namespace {

QString TabellaSegnale(double configurazione) {
    return (basic::CLng(configurazione) & 0x08) ? QStringLiteral("GIRI_SEMI") : QStringLiteral("GIRI");
}

// A non-numeric bound becomes the text "-1" instead of being skipped, so the minimum and maximum
// lists keep one entry per signal type.
QString Limite(const QVariant& v) { return Numerico(v) ? basic::Format(Numero(v), QStringLiteral("#0")) : QStringLiteral("-1"); }

bool Vuoto(const QVariant& v) { return !v.isValid() || v.isNull(); }

}  // namespace

const QStringList& ElencoSafetyTOn() {
    static const QStringList l{QStringLiteral("100"), QStringLiteral("50"),   QStringLiteral("25"),
                               QStringLiteral("12.5"), QStringLiteral("6.25"), QStringLiteral("3.125")};
    return l;
}

ElenchiSegnaleGiri ElencoSegnaleGiri(double configurazione) {
    ElenchiSegnaleGiri e;
    // The reset comes before the database is opened, so a failure leaves no codes of an earlier
    // configuration, only the blank entry 0.
    CodiciVariatoreSegnaleGiri = QStringList{QString()};
    SessioneSensori db;
    if (!db.Aperto()) return e;
    dao::Recordset& rs = RecordsetGiri;
    if (DatabaseSensori.OpenTable(TabellaSegnale(configurazione), rs) != dao::err::Ok ||
        rs.SetIndex(QStringLiteral("PER_IMPULSI")) != dao::err::Ok)
        return e;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        const QVariant impulsi = rs.Fields(QStringLiteral("ImpulsiRPM"));
        if (!Numerico(impulsi)) continue;
        const QVariant r1 = rs.Fields(QStringLiteral("Riservato1"));
        const int tipo = Numerico(r1) ? static_cast<int>(Numero(r1)) : 0;
        if (tipo <= 0) continue;
        const int32_t dato = static_cast<int32_t>(Numero(impulsi));
        e.Tipi.push_back({LeggoTestoLingua(QStringLiteral("SEGNALEGIRI"),
                                           QStringLiteral("TIPOSEGNALEGIRI.") + QString::number(tipo))
                              .trimmed(),
                          dato});
        e.Minimi << Limite(rs.Fields(QStringLiteral("Impulsi_Min")));
        e.Massimi << Limite(rs.Fields(QStringLiteral("Impulsi_Max")));
        const QVariant r2 = rs.Fields(QStringLiteral("Riservato2"));
        // This is the row's place in Tipi, not in the table: after two rows taken and one skipped,
        // n is 2. The loop pads the codes up to n, so a row with an empty Riservato2 still owns a
        // blank entry and later codes don't shift.
        const auto n = static_cast<qsizetype>(e.Tipi.size()) - 1;
        while (CodiciVariatoreSegnaleGiri.size() <= n) CodiciVariatoreSegnaleGiri << QString();
        if (!Vuoto(r2)) CodiciVariatoreSegnaleGiri[n] = r2.toString().trimmed();
    }
    return e;
}

void RiempioListeSegnaleGiri(double configurazione, forms::ComboBox& tipi, forms::ComboBox& minimi,
                             forms::ComboBox& massimi) {
    tipi.Clear();
    minimi.Clear();
    massimi.Clear();
    const ElenchiSegnaleGiri e = ElencoSegnaleGiri(configurazione);
    for (size_t i = 0; i < e.Tipi.size(); ++i) {
        tipi.AddItem(e.Tipi[i].Testo);
        tipi.SetItemData(tipi.NewIndex(), e.Tipi[i].Dato);
        minimi.AddItem(e.Minimi[qsizetype(i)]);
        massimi.AddItem(e.Massimi[qsizetype(i)]);
        massimi.SetItemData(massimi.NewIndex(), e.Tipi[i].Dato);
    }
}

bool LeggoRecordSegnaleGiri(dao::Recordset& rs) {
    static const char* const kColonne[] = {"ImpulsiRPM",    "TOut_Safety", "PercWinTON", "GiriMaxAttendibilita",
                                           "PercSafetyTOn", "PercWinDP",   "Riservato1", "Riservato2",
                                           "Riservato3",    "Riservato4"};
    // All ten columns are tested before the first write, so a rejected row can't leave the model
    // half changed. The Riservato columns count too, although none of them is copied.
    for (const char* c : kColonne)
        if (Vuoto(rs.Fields(QLatin1String(c)))) return false;
    auto n = [&rs](const char* c) { return Numero(rs.Fields(QLatin1String(c))); };
    ModelloParametriGiri& g = ParametriGiri;
    g.ImpulsiRPM.Valore = n("ImpulsiRPM");
    g.TOut_Safety.Valore = n("TOut_Safety");
    // A stored 128 becomes 100 and 64 becomes 50 before the result passes through the field's
    // format.
    g.PercWinTON.Valore = RiletturaFormato(n("PercWinTON") / 1.28, g.PercWinTON.Formato);
    g.GiriMaxAttendibilita.Valore = RiletturaFormato(n("GiriMaxAttendibilita"), g.GiriMaxAttendibilita.Formato);
    const double safety = n("PercSafetyTOn");
    // A value is taken when it equals a list entry: 12.5 replaces the old one, while 12 leaves the
    // old one in place and the function still returns true.
    for (const QString& t : ElencoSafetyTOn())
        if (ConvertoTestoInNumero(t) == safety) g.PercSafetyTOn.Valore = safety;
    g.PercWinDP.Valore = std::clamp(n("PercWinDP"), 0.0, 12.0);
    return true;
}

bool PrendoRigaSorgenteGiri(double configurazione, int sorgente) {
    if (sorgente != 0 && sorgente != 2) return true;
    SessioneSensori db;
    if (!db.Aperto()) return false;
    dao::Recordset& rs = RecordsetGiri;
    const QString tabella = sorgente == 0 ? QStringLiteral("GIRI_NONCOLLEGATI") : QStringLiteral("BOBINA");
    if (DatabaseSensori.OpenTable(tabella, rs) != dao::err::Ok ||
        rs.SetIndex(QStringLiteral("PER_IMPIANTO")) != dao::err::Ok)
        return false;
    const int semi = (basic::CLng(configurazione) & 0x08) ? 1 : 0;
    if (rs.Seek(QStringLiteral("="), {semi}) != dao::err::Ok) return false;
    // The copy's result doesn't count: a row with an empty column leaves the model alone and still
    // gives true, as a missing row does.
    if (!rs.NoMatch()) LeggoRecordSegnaleGiri(rs);
    return true;
}

bool CaricoTipoSegnaleGiri(double configurazione, int32_t impulsi) {
    SessioneSensori db;
    if (!db.Aperto()) return false;
    dao::Recordset& rs = RecordsetGiri;
    if (DatabaseSensori.OpenTable(TabellaSegnale(configurazione), rs) != dao::err::Ok) return false;
    const bool tipo = impulsi >= 0;
    if (rs.SetIndex(tipo ? QStringLiteral("PER_IMPULSI") : QStringLiteral("PER_INSTALLAZIONE")) != dao::err::Ok)
        return false;
    // PER_IMPULSI is keyed by installation type and then pulse count, so the 1 must come first;
    // PER_INSTALLAZIONE is sought by type alone. An impulsi of 0 still seeks a type-1 row.
    const QVariantList chiave = tipo ? QVariantList{1, impulsi} : QVariantList{0};
    if (rs.Seek(QStringLiteral("="), chiave) != dao::err::Ok || rs.NoMatch()) return false;
    return LeggoRecordSegnaleGiri(rs);
}

QString IdentificativoSoftwareVariatore(int16_t voce, const QString& codiceTipo, const QString& hardware) {
    const QString codice = codiceTipo.trimmed();
    if (codice.isEmpty() || voce < 1 || voce > 3) return {};
    const QString prefisso = voce == 3 ? QStringLiteral("HL") : QStringLiteral("VR");
    // Entry 1, code "123" and hardware "ABCDE678" give "VR123000678". With fewer than 8 hardware
    // characters the last part is shorter or missing.
    return prefisso + codice + QStringLiteral("000") + hardware.mid(5, 3);
}

bool CercoParametriSegnaleGiri(double configurazione, double indice, double minimo, double massimo) {
    SessioneSensori db;
    if (!db.Aperto()) return false;
    dao::Recordset& rs = RecordsetGiri;
    if (DatabaseSensori.OpenTable(TabellaSegnale(configurazione), rs) != dao::err::Ok) return false;
    if (indice != 0) {
        if (rs.SetIndex(QStringLiteral("PER_IMPULSI")) != dao::err::Ok) return false;
        // The seek may land on a row of a higher type when no type-1 row exists. The type check in
        // the loop catches that, and also ends the walk once the type-1 rows are used up.
        if (rs.Seek(QStringLiteral(">="), {1, 0}) != dao::err::Ok || rs.NoMatch()) return false;
        for (; !rs.Eof(); rs.MoveNext()) {
            const QVariant tipo = rs.Fields(QStringLiteral("TipoInstallazione"));
            if (!Numerico(tipo) || Numero(tipo) != 1) return false;
            const QVariant lo = rs.Fields(QStringLiteral("Impulsi_Min"));
            const QVariant hi = rs.Fields(QStringLiteral("Impulsi_Max"));
            // The row's range must lie inside the window: for 10 to 40, a row of 12 to 38 matches
            // and one of 8 to 30 doesn't. The first match decides; if it has an empty column,
            // later rows aren't tried.
            if (Numerico(lo) && Numerico(hi) && Numero(lo) >= minimo && Numero(hi) <= massimo)
                return LeggoRecordSegnaleGiri(rs);
        }
        return false;
    }
    if (rs.SetIndex(QStringLiteral("PER_INSTALLAZIONE")) != dao::err::Ok) return false;
    if (rs.Seek(QStringLiteral("="), {0}) != dao::err::Ok || rs.NoMatch()) return false;
    return LeggoRecordSegnaleGiri(rs);
}

}  // namespace cadrix
