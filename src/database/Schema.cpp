/*
 * Describes the sensor database as plain data; no database is touched here. Field lists are
 * gathered through the chained calls of Campi, and tables that share a layout come from one
 * function called with different names. Costruisco puts them all in order, SchemaSensori keeps
 * that result for the life of the program, and SchemaCentraline copies two entries out of it.
 * AggiornoSchema later walks these lists and adds what a file lacks, so a field renamed here would
 * be added as a new column beside the old one.
 */
#include "database/Schema.h"

namespace cadrix {

namespace {

using dao::FieldType;

// Collects fields in call order, which becomes the column order of a newly created table. Each
// call returns the same object, so types can alternate in one chain; regrouping calls by type
// would change that order.
struct Campi {
    std::vector<dao::Field> v;
    Campi& testo(const char* n, int size) {
        v.push_back({QLatin1String(n), FieldType::Text, size});
        return *this;
    }
    // Size 0 is for types whose storage is fixed by the type itself; Text goes through testo,
    // which needs a length.
    Campi& add(FieldType t, std::initializer_list<const char*> names) {
        for (const char* n : names) v.push_back({QLatin1String(n), t, 0});
        return *this;
    }
    Campi& byte(std::initializer_list<const char*> n) { return add(FieldType::Byte, n); }
    Campi& intero(std::initializer_list<const char*> n) { return add(FieldType::Integer, n); }
    Campi& doppio(std::initializer_list<const char*> n) { return add(FieldType::Double, n); }
    Campi& sino(std::initializer_list<const char*> n) { return add(FieldType::Boolean, n); }
    Campi& data(std::initializer_list<const char*> n) { return add(FieldType::Date, n); }
    // prefix1 .. prefixN
    Campi& serie(FieldType t, const char* prefix, int n) {
        // Counts from 1 and includes n: "Giri_" with 17 gives Giri_1 to Giri_17, with no Giri_0.
        for (int i = 1; i <= n; ++i) v.push_back({QLatin1String(prefix) + QString::number(i), t, 0});
        return *this;
    }
};

// The order of the fields matters in a key of several: rows sort by the first, and a search by
// prefix must start from it. The two flags are easily swapped at the call: primary comes first,
// then unique.
dao::Index Indice(const char* name, std::initializer_list<const char*> fields, bool primary, bool unique) {
    dao::Index ix;
    ix.Name = QLatin1String(name);
    for (const char* f : fields) ix.Fields << QLatin1String(f);
    ix.Primary = primary;
    ix.Unique = unique;
    return ix;
}

// The sensor's characteristic values with their bounds (P1, P1_QVR, MAP, MAP_QVR).
Campi& LimitiSensore(Campi& c) {
    // Appends 20 Double columns to the caller's list, so where it is called decides where they
    // stand in the table.
    return c.doppio({"N1", "N1_Min", "N1_Max", "Q1", "Q1_Min", "Q1_Max", "N2", "N2_Min", "N2_Max", "Q2", "Q2_Min",
                     "Q2_Max", "MinConvmV", "MaxConvmV", "MinFis", "MinFis_Min", "MinFis_Max", "MaxFis", "MaxFis_Min",
                     "MaxFis_Max"});
}

// The product code is the primary key and the name must be unique too, while PER_PARAMETRI lets
// several sensors share the same three values. In an older table with repeated names,
// AggiornoSchema leaves PER_NOME out and goes on.
DefinizioneTabella SensoreP1(const char* nome) {
    Campi c;
    c.testo("CodiceProdotto", 12).testo("NOME", 55);
    c.doppio({"OffsetC", "Amplificazione", "OffsetF", "P1Saturazione"}).sino({"Differenziale"});
    LimitiSensore(c);
    return {QLatin1String(nome), c.v,
            {Indice("PER_CODICE", {"CodiceProdotto"}, true, true), Indice("PER_NOME", {"NOME"}, false, true),
             Indice("PER_PARAMETRI", {"OffsetC", "Amplificazione", "OffsetF"}, false, false)}};
}

// The four indexes over one Yes/No field each are not unique: a unique index
// over a Yes/No field would allow two rows only.
DefinizioneTabella SensoreMAP(const char* nome) {
    Campi c;
    c.testo("NOME", 55).doppio({"OffsetC", "Amplificazione", "OffsetF"});
    c.sino({"LPG_Aspirato", "LPG_Turbo", "GNV_Aspirato", "GNV_Turbo", "Predefinito"});
    LimitiSensore(c);
    // Here the name itself is the primary key, as there is no product code. AggiornoSchema knows
    // MAP and MAP_QVR by name and refreshes the indexes after each one from the second on, so
    // renaming a table would lose that step.
    return {QLatin1String(nome), c.v,
            {Indice("PER_NOME", {"NOME"}, true, true),
             Indice("PER_PARAMETRI", {"OffsetC", "Amplificazione", "OffsetF"}, false, false),
             Indice("LPGA", {"LPG_Aspirato"}, false, false), Indice("LPGT", {"LPG_Turbo"}, false, false),
             Indice("GNVA", {"GNV_Aspirato"}, false, false), Indice("GNVT", {"GNV_Turbo"}, false, false)}};
}

DefinizioneTabella Iniettori(const char* nome) {
    Campi c;
    c.testo("NOME", 50).intero({"Gaseus_Liquid"});
    c.doppio({"AlphaInjG", "QInjG", "DTonVbat_m1", "DTonVbat_q1", "DTonVbat_m2", "DTonVBat_q2", "DTonVbat_s",
              "DTonP1_m1", "DTonP1_q1", "DTonP1_m2", "DTOnP1_q2", "DTonP1_s", "VMantInj", "SUVbat_m1", "SUVbat_q1",
              "SpeedUpMax", "DeltaP_Ref_SU", "M_SpeedUpDeltaP", "SpeedUpFreddo", "NInjSUIncreased",
              "DelayGasInjection", "Phi"});
    // Each key starts with Gaseus_Liquid, so a NOME may occur once for each of its values.
    // PER_PARAMETRI is unique as well: with equal Gaseus_Liquid, two rows may not share both
    // AlphaInjG and QInjG. PER_IMPIANTO has to allow repeats, since many rows carry the same
    // value.
    return {QLatin1String(nome), c.v,
            {Indice("PER_NOME", {"Gaseus_Liquid", "NOME"}, true, true),
             Indice("PER_PARAMETRI", {"Gaseus_Liquid", "AlphaInjG", "QInjG"}, false, true),
             Indice("PER_IMPIANTO", {"Gaseus_Liquid"}, false, false)}};
}

DefinizioneTabella SegnaleGiri(const char* nome) {
    Campi c;
    c.byte({"TipoInstallazione", "ImpulsiRPM"}).intero({"Impulsi_Min", "Impulsi_Max"});
    c.byte({"Tipo_Segnale"}).testo("Valore_Segnale", 10);
    c.intero({"TOut_Safety", "PercWinTON", "GiriMaxAttendibilita", "PercSafetyTOn", "PercWinDP", "TOnMinCutOff"});
    c.doppio({"Riservato1", "Riservato2", "Riservato3", "Riservato4"});
    // The primary key is the pair in PER_IMPULSI: installation 1 may have rows for 2 and 4 pulses,
    // but not two rows for 2. The other two indexes serve for searching and allow repeats.
    return {QLatin1String(nome), c.v,
            {Indice("PER_NOME", {"Tipo_Segnale", "Valore_Segnale"}, false, false),
             Indice("PER_INSTALLAZIONE", {"TipoInstallazione"}, false, false),
             Indice("PER_IMPULSI", {"TipoInstallazione", "ImpulsiRPM"}, true, true)}};
}

// One row for each Cadrix_Semi value. ImpulsiRPM and the columns after it are named as in
// SegnaleGiri, which matters because RecordsetGiri may hold a table of either layout.
DefinizioneTabella SegnaleFisso(const char* nome) {
    Campi c;
    c.intero({"Cadrix_Semi"}).byte({"ImpulsiRPM"});
    c.intero({"TOut_Safety", "PercWinTON", "GiriMaxAttendibilita", "PercSafetyTOn", "PercWinDP", "TOnMinCutOff"});
    c.doppio({"Riservato1", "Riservato2", "Riservato3", "Riservato4"});
    return {QLatin1String(nome), c.v, {Indice("PER_IMPIANTO", {"Cadrix_Semi"}, true, true)}};
}

// Each block has its own Campi, so no fields leak from one table into the next. The order of the
// push_back calls is the order of creation.
std::vector<DefinizioneTabella> Costruisco() {
    std::vector<DefinizioneTabella> s;
    {
        Campi c;
        c.testo("Ver_Dati", 30).data({"Data_Agg"});
        // No index at all: for a newly made table AggiornoSchema then moves on without reading the
        // definition back.
        s.push_back({QStringLiteral("INFORMAZIONI"), c.v, {}});
    }
    {
        Campi c;
        c.byte({"Carburante"});
        c.doppio({"Liv_Min_Elettrico", "Liv_Min_Percentuale", "Liv_Max_Elettrico", "Liv_Max_Percentuale", "Liv_1",
                  "Liv_2", "Liv_3", "Liv_4", "Liv_5", "Tempo"});
        s.push_back({QStringLiteral("SERBATOIO"), c.v, {Indice("PER_CARBURANTE", {"Carburante"}, true, true)}});
    }
    {
        Campi c;
        c.byte({"Tipo"}).serie(FieldType::Integer, "Giri_", 17);
        s.push_back({QStringLiteral("LIMITI_GIRI"), c.v, {Indice("PER_TIPO", {"Tipo"}, true, true)}});
    }
    {
        Campi c;
        // 255 is the longest a Text field can be; longer descriptions would need a Memo.
        c.intero({"ID"}).testo("Descrizione_interfaccia", 255).intero({"Valore"});
        c.sino({"IN_4K7", "IN_1K2", "IN_470"}).intero({"UP_DOWN", "TIPO_USCITA"}).sino({"OUT_5V", "OUT_12V", "OUT_OC"});
        s.push_back({QStringLiteral("BOBINE"), c.v, {Indice("PER_ID", {"ID"}, true, true)}});
    }
    {
        Campi c;
        c.byte({"Tipo"}).serie(FieldType::Integer, "MAP_", 17);
        s.push_back({QStringLiteral("LIMITI_MAP"), c.v, {Indice("PER_TIPO", {"Tipo"}, true, true)}});
    }
    {
        Campi c;
        c.intero({"Codice_PTS"}).testo("Descrizione", 55);
        c.sino({"Q31MY07", "VLK", "TDX", "BRX", "LPG_Aspirato", "LPG_Turbo", "CNG_Aspirato", "CNG_Turbo", "Liquid"});
        c.testo("SensP1", 12).testo("SensTGAS", 12);
        s.push_back({QStringLiteral("P1_TGAS"), c.v, {Indice("PER_CODICE", {"Codice_PTS"}, true, true)}});
    }
    {
        Campi c;
        // The same four column names as in P1_TGAS, but Integer instead of Yes/No. RecordsetP1TGAS
        // can hold either table, so a reader must know which one is open.
        c.testo("Tipo", 7).intero({"LPG_Aspirato", "LPG_Turbo", "CNG_Aspirato", "CNG_Turbo"});
        s.push_back({QStringLiteral("P1_TGAS_DEFAULT"), c.v, {Indice("PER_TIPO", {"Tipo"}, true, true)}});
    }
    s.push_back(SensoreP1("P1"));
    s.push_back(SensoreP1("P1_QVR"));
    {
        Campi c;
        c.testo("CodiceProdotto", 12).testo("NOME", 55);
        // Three runs of 16, not interleaved: all VT_ columns, then all Slope_, then all VOffset_.
        // Entries that belong together share a number, such as VT_3, Slope_3 and VOffset_3, and
        // are best read by name.
        c.serie(FieldType::Double, "VT_", 16).serie(FieldType::Double, "Slope_", 16).serie(FieldType::Double, "VOffset_", 16);
        c.doppio({"T1", "Q1", "T2", "Q2", "Min_Conv", "Max_Conv", "Min_Fis", "Max_Fis"});
        s.push_back({QStringLiteral("TEMPERATURA_GAS"), c.v,
                     {Indice("PER_CODICE", {"CodiceProdotto"}, true, true), Indice("PER_NOME", {"NOME"}, false, true)}});
    }
    s.push_back(SensoreMAP("MAP"));
    s.push_back(SensoreMAP("MAP_QVR"));
    {
        Campi c;
        c.testo("CodiceDE", 8).intero({"N_Cilindri"}).testo("Tipo", 7).testo("Descrizione", 40);
        c.sino({"LockHard", "LockSoft", "Rpm", "Lambda1", "Lambda2", "DefLambda", "PetrolPress", "PWMPompa", "EOBD",
                "Debimetro"});
        c.intero({"SparkAdv"});
        s.push_back({QStringLiteral("ECU"), c.v, {Indice("PER_CODICE", {"CodiceDE"}, true, true)}});
    }
    {
        Campi c;
        c.testo("CodiceDE", 8);
        // Several names recur from ECU, such as Rpm and EOBD, but as Integer where ECU has Yes/No.
        // Both tables have CodiceDE as primary key, so a code has at most one row in each.
        c.intero({"Map", "H2O", "Rpm", "Lambda1", "Lambda2", "PetrolPress", "PWMPompa", "EOBD", "Debimetro"});
        s.push_back({QStringLiteral("AIDED_PROCEDURE"), c.v, {Indice("PER_CODICE", {"CodiceDE"}, true, true)}});
    }
    {
        Campi c;
        // Carburante is a Text of 3 here but a Byte in SERBATOIO, so the key of one table cannot
        // be used to search the other.
        c.testo("Carburante", 3).doppio({"Valore"}).serie(FieldType::Double, "CorrOL_", 16);
        s.push_back({QStringLiteral("C2_DEFAULT"), c.v, {Indice("PER_CARBURANTE", {"Carburante"}, true, true)}});
    }
    {
        Campi c;
        c.testo("NOME", 50).doppio({"Tipo_Commutatore"});
        // The key is a Double, so a search finds a row only on an exactly equal value.
        s.push_back({QStringLiteral("COMMUTATORI"), c.v, {Indice("PER_TIPO", {"Tipo_Commutatore"}, true, true)}});
    }
    s.push_back(Iniettori("INIETTORI_LPG"));
    s.push_back(Iniettori("INIETTORI_CNG"));
    s.push_back(SegnaleGiri("GIRI"));
    s.push_back(SegnaleGiri("GIRI_SEMI"));
    s.push_back(SegnaleFisso("BOBINA"));
    s.push_back(SegnaleFisso("GIRI_NONCOLLEGATI"));
    return s;
}

}  // namespace

const std::vector<DefinizioneTabella>& SchemaSensori() {
    // Built at the first call, and once only even with several threads. The reference stays valid
    // until the program ends, so callers need no copy.
    static const std::vector<DefinizioneTabella> schema = Costruisco();
    return schema;
}

const std::vector<DefinizioneTabella>& SchemaCentraline() {
    static const std::vector<DefinizioneTabella> schema = [] {
        std::vector<DefinizioneTabella> s;
        // Copies whole definitions, so a change to either table in Costruisco reaches this list
        // too. The match is by literal name: rename a table there alone and it silently drops out
        // here, with no error from the schema pass.
        for (const DefinizioneTabella& t : SchemaSensori())
            if (t.Nome == QLatin1String("ECU") || t.Nome == QLatin1String("AIDED_PROCEDURE")) s.push_back(t);
        return s;
    }();
    return schema;
}

}  // namespace cadrix
