/*
 * Builds the in-memory catalogue of OBD PIDs and answers which of them the connected ECU supports.
 * CostruiscoTabellaPID sets the display slots and fills the handled and default flags from an
 * encrypted database, which is created, completed or repaired on the way. DecodificoPIDSupportati
 * later combines those flags with the bitmap of an ECU reply, so the catalogue has to be built
 * before a reply is decoded. PIDSupportato and SlotDelPID then read the shared TabellaPID, which
 * has one entry for each PID from 0x00 to 0x5A.
 */
#include "obd/TabellaPID.h"

#include "base/Avvisi.h"
#include "base/Database.h"
#include "base/File.h"
#include "base/Impostazioni.h"
#include "base/Stato.h"
#include "database/SchemaEOBD.h"
#include "link/Risposta.h"
#include "obd/Stato.h"
#include "obd/ValoriOBD.h"
#include "platform/dao/Dao.h"

namespace cadrix {

namespace {

struct SlotFisso {
    uint8_t pid;
    int8_t slot;
};

// Several PIDs may share one slot because they are alternatives for the same reading: 0x0A, 0x22,
// 0x23 and 0x59 all lead to slot 7. A PID absent from this list keeps slot -1.
constexpr SlotFisso kSlotFissi[] = {
    {0x03, 0},  {0x04, 1},  {0x05, 2},  {0x06, 3},  {0x07, 4},  {0x08, 5},  {0x09, 6},  {0x0A, 7},
    {0x22, 7},  {0x23, 7},  {0x59, 7},  {0x0B, 8},  {0x0C, 9},  {0x0D, 10}, {0x0F, 11}, {0x10, 12},
    {0x14, 13}, {0x24, 13}, {0x34, 13}, {0x15, 14}, {0x25, 14}, {0x35, 14}, {0x33, 25}, {0x44, 26},
    {0x0E, 27}, {0x1F, 28}, {0x21, 29}, {0x2C, 30}, {0x2D, 31}, {0x2E, 32}, {0x2F, 33}, {0x30, 34},
    {0x31, 35}, {0x32, 36}, {0x3C, 37}, {0x3D, 38}, {0x3E, 39}, {0x3F, 40}, {0x43, 41}, {0x45, 42},
    {0x46, 43}, {0x4C, 44}, {0x4D, 45}, {0x4E, 46}, {0x53, 47}, {0x54, 48}, {0x55, 49}, {0x56, 50},
    {0x57, 51}, {0x58, 52}, {0x01, 53},
};

// Twelve bytes, positions 6 to 17, hold 96 bits, enough for PIDs 1 to 90: PID 90 falls in byte 6 +
// 89 / 8 = 17.
constexpr int kPrimoBitmap = 6;
constexpr int kUltimoBitmap = 17;

QString connessione() { return QStringLiteral(";LANGID=0x0409;CP=1252;COUNTRY=0;pwd=") + PasswordDatabaseSensori(); }

// These errors count as success, so aggiungoTabella can run on a file that already has the table
// but lacks its index.
bool giaPresente(int e) {
    return e == dao::err::TableExists || e == dao::err::PrimaryKeyExists || e == dao::err::IndexExists ||
           e == dao::err::FieldExists || e == dao::err::FieldDefinedTwice;
}

bool completo(const dao::Database& db) {
    dao::TableDef t;
    if (db.GetTableDef(SchemaService01().Nome, t) != dao::err::Ok) return false;
    return t.FindIndex(QStringLiteral("PID")) != nullptr;
}

// Adds the table and its index where they are missing; Ok or the first other error.
int aggiungoTabella(dao::Database& db) {
    const DefinizioneTabella& s = SchemaService01();
    dao::TableDef nuova(s.Nome);
    for (const dao::Field& f : s.Campi) nuova.AppendField(f);
    int e = db.AppendTableDef(nuova);
    if (e && !giaPresente(e)) return e;
    // The definition is read back because the table may have been there already; the indexes must
    // go onto the stored one, not onto the local copy.
    dao::TableDef salvata;
    if ((e = db.GetTableDef(s.Nome, salvata))) return e;
    for (const dao::Index& i : s.Indici) {
        e = salvata.AppendIndex(i);
        if (e && !giaPresente(e)) return e;
    }
    salvata.RefreshIndexes();
    return dao::err::Ok;
}

// The table's rows into the catalogue.
void leggoRighe(const dao::Database& db) {
    dao::Recordset r;
    if (db.OpenTable(SchemaService01().Nome, r) != dao::err::Ok) return;
    if (r.SetIndex(QStringLiteral("PID")) == dao::err::Ok && r.RecordCount() > 0) {
        for (r.MoveFirst(); !r.Eof(); r.MoveNext()) {
            const QVariant pid = r.Fields(QStringLiteral("PID"));
            if (!pid.isValid() || pid.isNull()) continue;
            const int p = pid.toInt();
            // Keeps the index inside the 91 entries of TabellaPID and leaves entry 0 untouched,
            // whatever the file contains.
            if (p < 1 || p > 90) continue;
            RecordPID& e = TabellaPID[size_t(p)];
            e.ReqDefault = r.Fields(QStringLiteral("ReqDefault")).toInt() != 0 ? -1 : 0;
            e.Gestito = r.Fields(QStringLiteral("Gestito")).toInt() != 0 ? -1 : 0;
            e.Supportato = 0;
        }
    }
    r.Close();
}

// Bit of PID p (1..90) in the bitmap.
bool bit(const Risposta& r, int p) {
    // The highest bit of each byte is its lowest PID. For PID 0x0C (12), 11 / 8 = 1 gives position
    // 7 and 11 % 8 = 3 gives bit 4.
    const uint8_t b = r.Byte(kPrimoBitmap + (p - 1) / 8);
    return (b >> (7 - (p - 1) % 8)) & 1;
}

}  // namespace

bool LeggoDatabaseEOBD(const QString& cartella, const QString& nome) {
    const QString sensori = cartella + QStringLiteral("/SENSORI/");
    CreoPercorso(sensori);
    const QString percorso = sensori + nome;
    const QString conn = connessione();
    dao::Database db;
    if (!VerificoEsistenzaFile(percorso, kSoloFile)) {
        // A failed creation returns false without a notice, unlike the failures further down.
        if (dao::CreateDatabase(percorso, conn, dao::dbEncrypt, db) != dao::err::Ok) return false;
        const int e = aggiungoTabella(db);
        db.Close();
        if (e) return false;
    }
    // Damaged past its repair, in use or another password: said once.
    const auto inutilizzabile = [&percorso] {
        MostroAvviso(Avviso::DatabaseEOBDInutilizzabile, percorso);
        return false;
    };
    bool riparato = false;
    bool scritto = false;
    // The two flags bound the loop: one repair and one write at most, each followed by a fresh
    // read-only open.
    for (;;) {
        db = dao::Database();
        int e = dao::OpenDatabase(percorso, 0, true, conn, db);
        if (e == dao::err::Damaged && !riparato) {
            riparato = true;
            // The repair takes the path without its last four characters, so nome must end in a
            // dot and a three-letter extension.
            if (RiparoDatabase(sensori + nome.left(nome.size() - 4), conn) == dao::err::Ok) continue;
            return inutilizzabile();
        }
        if (e) return inutilizzabile();
        // After the write the loop ends even if the table still looks incomplete; otherwise it
        // would write again for ever.
        if (completo(db) || scritto) break;
        // The only write: the missing table or index, then read-only again.
        // A file marked read-only is made writable for it, as the other
        // databases are; one that still takes no write is said.
        db.Close();
        db = dao::Database();
        scritto = true;
        TolgoSolaLettura(percorso);
        if (dao::OpenDatabase(percorso, 2, false, conn, db) != dao::err::Ok) return inutilizzabile();
        e = aggiungoTabella(db);
        db.Close();
        if (e) return inutilizzabile();
    }
    leggoRighe(db);
    db.Close();
    return true;
}

void CostruiscoTabellaPID() {
    // The fill comes first because it also sets each slot back to -1. The database step writes
    // flags only, so the slots set here survive it, and its result can be ignored: without rows
    // Gestito stays 0.
    TabellaPID.fill(RecordPID{});
    for (const SlotFisso& s : kSlotFissi) TabellaPID[s.pid].IndiceValore = s.slot;
    AzzeroTabellaValoriOBD();
    LeggoDatabaseEOBD(CartellaApplicazione, NomeDatabaseEOBD);
}

bool DecodificoPIDSupportati(const Risposta& r) {
    // Tested before anything is cleared, so a short reply leaves the previous state whole.
    if (!r.Contiene(kUltimoBitmap)) return false;
    for (RecordPID& e : TabellaPID) e.Supportato = 0;
    AzzeroTabellaValoriOBD();
    for (int p = 1; p <= 0x5A; ++p) {
        RecordPID& e = TabellaPID[size_t(p)];
        // A set bit is not enough: a PID the database does not mark as handled stays at 0 here.
        e.Supportato = bit(r, p) ? e.Gestito : int16_t(0);
    }
    return true;
}

int ControlloPIDSupportato(const Risposta& r, int slot) {
    if (!r.Contiene(kUltimoBitmap)) return 0;
    for (int p = 1; p <= 0x5A; ++p) {
        const RecordPID& e = TabellaPID[size_t(p)];
        // The search ends at the lowest PID with this slot. For slot 7 that is 0x0A, so its bit
        // alone decides, even when the bit of 0x22 is set.
        if (e.IndiceValore == slot) return bit(r, p) && e.Gestito != 0 ? 1 : 0;
    }
    return 0;
}

bool PIDSupportato(int pid) { return PIDInTabella(pid) && TabellaPID[size_t(pid)].Supportato != 0; }

int SlotDelPID(int pid) { return PIDInTabella(pid) ? TabellaPID[size_t(pid)].IndiceValore : -1; }

}  // namespace cadrix
