/*
 * Converts breakpoint tables between cell bounds and cell centres, and loads default bounds from
 * the sensor database. The value in bound 0 decides how a table is interpreted, so it must be
 * valid before either conversion. Defaults pass from a database row into the bounds, and the
 * centres are recomputed only when that row was complete.
 */
#include "calibration/LimitiGiriMAP.h"

#include "base/Conversioni.h"
#include "calibration/AccessoSensori.h"
#include "calibration/Stato.h"
#include "calibration/ParoleImpianto.h"
#include "link/Stato.h"
#include "base/Stato.h"

namespace cadrix {

void CalcoloCentriLimiti(TabellaLimiti& b, TabellaCentri& c, bool copiaLetti, bool ricostruisco) {
    const bool formaCentri = b[0].Valore == kMarcatoreCentri;
    for (size_t i = 1; i <= 16; ++i) {
        // Bounds 500 and 1000 give the centre 750. In the centre form the value is copied from one
        // place further on, since bound 0 is taken by the marker.
        c[i - 1].Valore = formaCentri ? b[i].Valore : Arrotondo((b[i - 1].Valore + b[i].Valore) / 2, 0);
        if (copiaLetti) c[i - 1].ValoreLetto = c[i - 1].Valore;
    }
    if (!ricostruisco || !formaCentri) return;
    // Works from the centres, as the bounds are overwritten on the way. Centres 500 and 1000 give
    // bound 1 = 750 and, mirrored about the first centre, bound 0 = 250. With 100 and 500 the
    // mirror gives -100, which is raised to 0.
    for (size_t i = 0; i <= 14; ++i) {
        b[i + 1].Valore = Arrotondo((c[i].Valore + c[i + 1].Valore) / 2, 0);
        if (i == 0) {
            b[0].Valore = Arrotondo(c[0].Valore - (b[1].Valore - c[0].Valore), 0);
            if (b[0].Valore < 0) b[0].Valore = 0;
        }
        if (i == 14) b[16].Valore = Arrotondo(c[15].Valore + (c[15].Valore - b[15].Valore), 0);
    }
}

void CalcoloLimitiDaCentri(TabellaLimiti& b, const TabellaCentri& c) {
    // From version 6 on, a table in the bound form is switched to the centre form here, marker
    // included.
    if (b[0].Valore == kMarcatoreCentri || NumeroVersioneCentralina >= 6) {
        b[0].Valore = kMarcatoreCentri;
        for (size_t i = 0; i <= 15; ++i) b[i + 1].Valore = c[i].Valore;
        return;
    }
    for (size_t i = 1; i <= 15; ++i) {
        b[i].Valore = Arrotondo((c[i - 1].Valore + c[i].Valore) / 2, 0);
        // The outer bounds have a centre on one side only, so each mirrors its inner neighbour,
        // which must be computed first.
        if (i == 1) b[0].Valore = c[0].Valore - (b[1].Valore - c[0].Valore);
        if (i == 15) b[16].Valore = c[15].Valore + (c[15].Valore - b[15].Valore);
    }
}

namespace {

// The 17 bounds prefisso1..prefisso17 of the row the recordset stands on;
// false (the table untouched) when one of them is empty.
bool LeggoLimitiRiga(const dao::Recordset& rs, const char* prefisso, TabellaLimiti& tabella) {
    // Collected aside first, so an empty field halfway through leaves no mixture of old and new
    // bounds.
    std::array<double, 17> v{};
    for (size_t i = 0; i < v.size(); ++i) {
        const QVariant x = rs.Fields(QLatin1String(prefisso) + QString::number(i + 1));
        if (!Numerico(x)) return false;
        v[i] = Numero(x);
    }
    for (size_t i = 0; i < v.size(); ++i) tabella[i].Valore = v[i];
    return true;
}

// Seeks the row of key `tipo` in a LIMITI table and loads it.
bool CaricoLimitiTipo(dao::Recordset& rs, int tipo, const char* prefisso, TabellaLimiti& tabella) {
    // Seek searches the current index, so PER_TIPO has to be selected before it.
    if (!rs.IsOpen() || rs.SetIndex(QStringLiteral("PER_TIPO")) != dao::err::Ok) return false;
    if (rs.Seek(QStringLiteral("="), {tipo}) != dao::err::Ok || rs.NoMatch()) return false;
    return LeggoLimitiRiga(rs, prefisso, tabella);
}

}  // namespace

bool LeggoLimitiGiriPredefiniti(dao::Recordset& limitiGiri, TabellaLimiti& giri) {
    return CaricoLimitiTipo(limitiGiri, 0, "GIRI_", giri);
}

void CaricoLimitiGiriMAP(double tipoImpianto) {
    SessioneSensori db;
    if (!db.Aperto()) return;
    DatabaseSensori.OpenTable(QStringLiteral("LIMITI_GIRI"), RecordsetLimitiGiri);
    DatabaseSensori.OpenTable(QStringLiteral("LIMITI_MAP"), RecordsetLimitiMAP);
    // Outside the guided session, or without a complete row, RPM bounds and centres keep their
    // present values. Passing false for copiaLetti leaves the centres' values as read untouched by
    // defaults.
    if (ModoGuidato && LeggoLimitiGiriPredefiniti(RecordsetLimitiGiri, TabellaPuntiGiri))
        CalcoloCentriLimiti(TabellaPuntiGiri, CentriPuntiGiri, false, true);
    if (CaricoLimitiTipo(RecordsetLimitiMAP, BitParola(tipoImpianto, kBitTurbo) ? 1 : 0, "MAP_", TabellaPuntiMAP))
        CalcoloCentriLimiti(TabellaPuntiMAP, CentriPuntiMAP, false, true);
}

}  // namespace cadrix
