/*
 * Turns rows of the sensor database into list entries for the page and copies a sensor's
 * calibration into the shared installation model. The ECU family in FamigliaCentralina selects
 * tables and a column, while the fuel and turbo bits of the installation word select a further
 * column. The lists carry a sensor code as item data, and the P1-TGAS and water loaders take such
 * a code as their key. Most functions here open their own session, but VociDaQuery relies on one
 * its caller already holds. A loader that finds no row leaves the model as it is.
 */
#include "calibration/SensoriImpianto.h"

#include "calibration/AccessoSensori.h"
#include "calibration/Stato.h"
#include "calibration/ParoleImpianto.h"
#include "link/Stato.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/MsgBox.h"

#include <array>

namespace cadrix {

void RiempioElenco(forms::ComboBox& lista, const std::vector<VoceElenco>& voci) {
    lista.Clear();
    for (const VoceElenco& v : voci) {
        lista.AddItem(v.Testo);
        lista.SetItemData(lista.NewIndex(), v.Dato);
    }
    lista.SetListIndex(-1);
}

std::vector<VoceElenco> VociDaQuery(const QString& sql, const char* testo, const char* dato) {
    std::vector<VoceElenco> voci;
    dao::Recordset rs;
    // The recordset is local, so the shared ones keep their position. The database must already be
    // open, as no session is started here.
    if (DatabaseSensori.OpenQuery(sql, {}, rs) != dao::err::Ok) return voci;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QVariant t = rs.Fields(QLatin1String(testo));
        const QVariant d = rs.Fields(QLatin1String(dato));
        if (!t.isValid() || t.isNull() || !Numerico(d)) continue;
        voci.push_back({t.toString(), InteroParola(Numero(d))});
    }
    rs.Close();
    return voci;
}

TabelleFamiglia TabelleDellaFamiglia(const QString& f) {
    auto e = [&](const char* nome) { return f == QLatin1String(nome); };
    // The tables and the P1_TGAS column are chosen separately: Q31MY10 gives MAP_QVR, P1_QVR and
    // column Q31MY07, while VLX gives MAP, P1 and column VLK.
    const bool qvr = e("VLS") || e("VLA") || e("VLN") || e("Q31MY10");
    TabelleFamiglia t{qvr ? QStringLiteral("MAP_QVR") : QStringLiteral("MAP"),
                      qvr ? QStringLiteral("P1_QVR") : QStringLiteral("P1"), QString()};
    if (e("Q31MY07") || e("Q31MY10")) t.ColonnaP1TGAS = QStringLiteral("Q31MY07");
    else if (e("TDX")) t.ColonnaP1TGAS = QStringLiteral("TDX");
    else if (e("S&R") || e("VLX") || e("VLS") || e("VLA") || e("VLN") || e("VLK")) t.ColonnaP1TGAS = QStringLiteral("VLK");
    else if (e("BRX")) t.ColonnaP1TGAS = QStringLiteral("BRX");
    return t;
}

namespace {

// The fuel and aspiration column: LPG_ or CNG_ (GNV_ in the MAP tables),
// then Aspirato or Turbo.
QString ColonnaCarburante(double tipoImpianto, bool tabellaMAP) {
    // Only the methane prefix depends on the table: a turbo methane engine gives GNV_Turbo for the
    // MAP tables and CNG_Turbo elsewhere, while LPG_ is the same in both.
    const bool metano = BitParola(tipoImpianto, kBitMetano);
    const QString carburante = !metano ? QStringLiteral("LPG_") : tabellaMAP ? QStringLiteral("GNV_") : QStringLiteral("CNG_");
    return carburante + (BitParola(tipoImpianto, kBitTurbo) ? QStringLiteral("Turbo") : QStringLiteral("Aspirato"));
}

// A code as a seek key: an integer when it is one.
QVariant ChiaveCodice(double codice) {
    if (codice == double(qint64(codice))) return qint64(codice);
    return codice;
}

// Whether the sensor database has TEMPERATURA_ACQUA with its field TIPO_SENSORE.
bool TabellaAcquaPresente() {
    dao::TableDef def;
    if (DatabaseSensori.GetTableDef(QStringLiteral("TEMPERATURA_ACQUA"), def) != dao::err::Ok) return false;
    return def.FindField(QStringLiteral("TIPO_SENSORE")) != nullptr;
}

}  // namespace

void LeggoTaraturaSensoreMAP(double configurazioneSensori, double tipoImpianto) {
    if (!BitParola(configurazioneSensori, kBitSensoreMAP) || BitParola(configurazioneSensori, kBitMAPGenerico)) return;
    const QString tabella = TabelleDellaFamiglia(FamigliaCentralina).SensoreMAP;
    SessioneSensori db;
    if (!db.Aperto()) return;
    dao::Recordset& rs = RecordsetMAP;
    // Rows whose three values are all 1 are passed over, and the fuel column serves as a yes/no
    // condition. Of the rows left, the first one is used, and only if its three values are all
    // numeric.
    const QString sql = QStringLiteral("SELECT * FROM ") + tabella +
                        QStringLiteral(" WHERE (OffsetC <> 1 OR Amplificazione <> 1 OR OffsetF <> 1) AND ") +
                        ColonnaCarburante(tipoImpianto, true);
    if (DatabaseSensori.OpenQuery(sql, {}, rs) != dao::err::Ok || rs.Eof()) return;
    const QVariant c = rs.Fields(QStringLiteral("OffsetC"));
    const QVariant a = rs.Fields(QStringLiteral("Amplificazione"));
    const QVariant o = rs.Fields(QStringLiteral("OffsetF"));
    if (!Numerico(c) || !Numerico(a) || !Numerico(o)) return;
    TaraturaSensoreMAP.OffsetC.Valore = Numero(c);
    TaraturaSensoreMAP.Amplificazione.Valore = Numero(a);
    TaraturaSensoreMAP.OffsetF.Valore = Numero(o);
}

std::vector<VoceElenco> ElencoP1TGAS(double tipoImpianto) {
    std::vector<VoceElenco> voci;
    SessioneSensori db;
    if (!db.Aperto()) return voci;
    const QString famiglia = TabelleDellaFamiglia(FamigliaCentralina).ColonnaP1TGAS;
    // An empty column name would leave the query's AND without an operand, so the family is
    // checked before the text is built. If the database can't be opened the function has already
    // returned, and no message appears.
    if (famiglia.isEmpty()) {
        forms::MsgBox(QStringLiteral(" ERROR : Undefined value in PRENDOP1TGAS "), forms::vbOKOnly);
        return voci;
    }
    dao::Recordset& rs = RecordsetP1TGAS;
    const QString sql = QStringLiteral("SELECT * FROM P1_TGAS WHERE ") + ColonnaCarburante(tipoImpianto, false) +
                        QStringLiteral(" AND ") + famiglia + QStringLiteral(" ORDER BY Descrizione");
    if (DatabaseSensori.OpenQuery(sql, {}, rs) != dao::err::Ok) return voci;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QVariant d = rs.Fields(QStringLiteral("Descrizione"));
        const QVariant c = rs.Fields(QStringLiteral("Codice_PTS"));
        if (d.isNull() || !d.isValid() || !Numerico(c)) continue;
        voci.push_back({d.toString().trimmed(), static_cast<int32_t>(Numero(c))});
    }
    return voci;
}

void PrendoP1TGAS(forms::ComboBox& lista, double tipoImpianto) {
    // Emptied before the query, so the box holds no old entries while the error message of
    // ElencoP1TGAS is on screen.
    lista.Clear();
    RiempioElenco(lista, ElencoP1TGAS(tipoImpianto));
}

QString LeggoTaraturaSensoriP1TGAS(double codice) {
    SessioneSensori db;
    if (!db.Aperto()) return {};
    // The results aren't checked here: each recordset is tested with IsOpen before use, so a
    // gas-temperature table that fails to open doesn't keep the pressure line from loading.
    DatabaseSensori.OpenTable(QStringLiteral("P1_TGAS"), RecordsetP1TGAS);
    DatabaseSensori.OpenTable(QStringLiteral("TEMPERATURA_GAS"), RecordsetTemperaturaGas);
    DatabaseSensori.OpenTable(TabelleDellaFamiglia(FamigliaCentralina).SensoreP1, RecordsetP1);

    QString sensP1, sensTGAS;
    dao::Recordset& coppia = RecordsetP1TGAS;
    // The pair's row supplies two sensor codes, and each is then looked up in its own table.
    // Without a pair row both codes stay blank and both steps below are skipped.
    if (coppia.IsOpen() && coppia.SetIndex(QStringLiteral("PER_CODICE")) == dao::err::Ok &&
        coppia.Seek(QStringLiteral("="), {ChiaveCodice(codice)}) == dao::err::Ok && !coppia.NoMatch()) {
        sensP1 = coppia.Fields(QStringLiteral("SensP1")).toString();
        sensTGAS = coppia.Fields(QStringLiteral("SensTGAS")).toString();
    }

    QString illeggibile;
    dao::Recordset& curva = RecordsetTemperaturaGas;
    if (!sensTGAS.trimmed().isEmpty() && curva.IsOpen() && curva.SetIndex(QStringLiteral("PER_CODICE")) == dao::err::Ok &&
        curva.Seek(QStringLiteral("="), {sensTGAS}) == dao::err::Ok && !curva.NoMatch()) {
        // The 48 values go to a buffer first, because a gap may come as late as the last point.
        // Reading stops after the first incomplete point, and the buffer is then not copied at
        // all.
        std::array<std::array<double, 3>, 16> punti{};
        bool completa = true;
        for (size_t n = 0; n < 16 && completa; ++n) {
            const QString i = QString::number(n + 1);
            const QVariant v[3] = {curva.Fields(QStringLiteral("Slope_") + i), curva.Fields(QStringLiteral("VOffset_") + i),
                                   curva.Fields(QStringLiteral("VT_") + i)};
            for (size_t k = 0; k < 3; ++k) {
                completa = completa && Numerico(v[k]);
                punti[n][k] = Numero(v[k]);
            }
        }
        // All or nothing: a row not whole leaves the curve as read.
        for (size_t n = 0; n < 16; ++n) {
            RecordParametroTaratura* p[3] = {&CurvaTemperaturaGas.Slope[n], &CurvaTemperaturaGas.VOffset[n],
                                             &CurvaTemperaturaGas.VT[n]};
            // If only Slope_7 is null, all 48 values still go back to ValoreLetto, which also
            // drops the curve of a sensor chosen earlier.
            for (size_t k = 0; k < 3; ++k) p[k]->Valore = completa ? punti[n][k] : p[k]->ValoreLetto;
        }
        if (!completa) {
            const QVariant nome = curva.Fields(QStringLiteral("NOME"));
            illeggibile = nome.isValid() && !nome.isNull() && !nome.toString().trimmed().isEmpty()
                              ? nome.toString().trimmed()
                              : sensTGAS.trimmed();
        }
    }

    dao::Recordset& linea = RecordsetP1;
    if (!sensP1.trimmed().isEmpty() && linea.IsOpen() && linea.SetIndex(QStringLiteral("PER_CODICE")) == dao::err::Ok &&
        linea.Seek(QStringLiteral("="), {sensP1}) == dao::err::Ok && !linea.NoMatch()) {
        const QVariant c = linea.Fields(QStringLiteral("OffsetC"));
        const QVariant a = linea.Fields(QStringLiteral("Amplificazione"));
        const QVariant o = linea.Fields(QStringLiteral("OffsetF"));
        const QVariant s = linea.Fields(QStringLiteral("P1Saturazione"));
        // The differential bit changes together with the four values, so one sensor's line can't
        // end up with another's bit. An incomplete line keeps the former values and, unlike the
        // curve, isn't reported in the result.
        if (Numerico(c) && Numerico(a) && Numerico(o) && Numerico(s)) {
            TaraturaSensoreP1.OffsetC.Valore = Numero(c);
            TaraturaSensoreP1.Amplificazione.Valore = Numero(a);
            TaraturaSensoreP1.OffsetF.Valore = Numero(o);
            TaraturaSensoreP1.P1Saturazione.Valore = Numero(s);
            ImpostoBit(ConfigurazioneImpianto, kBitP1Differenziale, Vero(linea.Fields(QStringLiteral("Differenziale"))));
        }
    }
    return illeggibile;
}

int16_t LeggoSensoreP1TGASPredefinito(double tipoImpianto) {
    SessioneSensori db;
    if (!db.Aperto()) return -1;
    dao::Recordset& rs = RecordsetP1TGAS;
    if (DatabaseSensori.OpenTable(QStringLiteral("P1_TGAS_DEFAULT"), rs) != dao::err::Ok ||
        rs.SetIndex(QStringLiteral("PER_TIPO")) != dao::err::Ok ||
        rs.Seek(QStringLiteral("="), {FamigliaCentralina}) != dao::err::Ok || rs.NoMatch())
        return -1;
    // In this table the fuel column holds a sensor code, not a condition as in the P1_TGAS query.
    // An empty cell gives -1, just as a missing family row does.
    const QVariant v = rs.Fields(ColonnaCarburante(tipoImpianto, false));
    if (!Numerico(v)) return -1;
    return static_cast<int16_t>(InteroParola(Numero(v)));
}

std::vector<VoceElenco> ElencoSensoriAcqua() {
    SessioneSensori db;
    if (!db.Aperto() || !TabellaAcquaPresente()) return {};
    // The narrowing below keeps each code within the int16_t that LeggoCurvaSensoreAcqua takes; an
    // item value of 40000 would become -25536.
    std::vector<VoceElenco> voci = VociDaQuery(QStringLiteral("SELECT * FROM TEMPERATURA_ACQUA"), "NOME", "Tipoprodotto");
    // The product type is a word.
    for (VoceElenco& v : voci) v.Dato = static_cast<int16_t>(v.Dato);
    return voci;
}

void RiempioListaSensoriAcqua(forms::ComboBox& lista) {
    lista.Clear();
    RiempioElenco(lista, ElencoSensoriAcqua());
}

void LeggoCurvaSensoreAcqua(int16_t codice) {
    SessioneSensori db;
    if (!db.Aperto() || !TabellaAcquaPresente()) return;
    dao::Recordset rs;
    if (DatabaseSensori.OpenQuery(QStringLiteral("SELECT * FROM TEMPERATURA_ACQUA WHERE TIPOPRODOTTO = ?"),
                                  {int(codice)}, rs) != dao::err::Ok ||
        rs.Eof())
        return;
    CurvaTemperatura& curva = CurvaTemperaturaAcqua;
    // Cells are copied one by one: a non-numeric one leaves its old value while its neighbours
    // change, unlike the gas curve, which is taken whole or not at all.
    auto intero = [&](const char* colonna, int16_t& campo) {
        const QVariant v = rs.Fields(QLatin1String(colonna));
        if (Numerico(v)) campo = static_cast<int16_t>(InteroParola(Numero(v)));
    };
    intero("TipoProdotto", curva.TipoProdotto);
    intero("Tipo_Sensore", curva.Tipo_Sensore);
    auto punto = [&](const QString& colonna, RecordParametroTaratura& campo) {
        const QVariant v = rs.Fields(colonna);
        if (Numerico(v)) campo.Valore = Numero(v);
    };
    // Columns are numbered from 1 and the arrays from 0, so Slope_1 goes to Slope[0] and Slope_16
    // to Slope[15].
    for (size_t n = 0; n < 16; ++n) {
        const QString i = QString::number(n + 1);
        punto(QStringLiteral("Slope_") + i, curva.Slope[n]);
        punto(QStringLiteral("VOffset_") + i, curva.VOffset[n]);
        punto(QStringLiteral("VT_") + i, curva.VT[n]);
    }
    rs.Close();
}

void ImpostoTipoSensoreAcqua(double tipo) {
    // Bits 0, 4 and 6 for the kind; nothing for a kind outside the table.
    bool b0 = true, b4 = false, b6 = false;
    // Kinds 1 and 5 keep the defaults, so of the three bits only bit 0 is set. The empty branch is
    // needed because the last else would return without writing.
    if (tipo == 1 || tipo == 5) {
    } else if (tipo == 2) {
        b4 = true;
    } else if (tipo == 3) {
        b6 = FamigliaCentralina != QLatin1String("Q31MY10");
    } else if (tipo == 4) {
        const FlagsEdizione& f = FlagEdizione;
        // Kind 4 gives bits 0 and 6, as kind 3 does outside family Q31MY10. In these three
        // editions bit 6 stays clear and the result equals that of kind 1.
        b6 = !(f.EdizioneDovrani || f.EdizioneQY || f.EdizioneRVK);
    } else if (tipo == 0) {
        b0 = false;
    } else {
        return;
    }
    // All three bits are written, cleared ones included, so nothing of the former kind remains:
    // going from kind 2 to kind 1 clears bit 4.
    ImpostoBit(ConfigurazioneSensori, kBitSensoreAcqua, b0);
    ImpostoBit(ConfigurazioneSensori, kBitTipoAcquaBasso, b4);
    ImpostoBit(ConfigurazioneSensori, kBitTipoAcquaAlto, b6);
}

}  // namespace cadrix
