/*
 * Carries out the recordset operations on two kinds of data: a table, kept as a list of rowids in
 * index order with one record read at a time, and a query, whose rows are read into memory when it
 * opens. OpenTable and OpenQuery build the shared record and register it with the database. Moves,
 * Seek and bookmarks then change a position that runs from -1 (before the first) to count() (after
 * the last). Changes need a table: AddNew or Edit fills a buffer in stored form, SetField converts
 * values into it, and Update writes it and reads the order again. Moving, seeking or choosing an
 * index drops a pending buffer.
 */
#include "platform/dao/Engine.h"

#include <algorithm>

namespace cadrix::dao {

namespace {

int Closed() { return Fail(err::ObjectClosed, QStringLiteral("object invalid or no longer set")); }

// The value as a reader sees it, from the form it is stored in.
QVariant StoredToRead(const Field& f, const QVariant& v) {
    // Null stays Null in each type; without this test a Null Boolean would read as 0.
    if (!v.isValid()) return v;
    switch (f.Type) {
    // True reads as -1, whatever nonzero number is stored: 1 gives -1 and 0 gives 0.
    case FieldType::Boolean: return v.toLongLong() != 0 ? -1 : 0;
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long:
        if (v.typeId() == QMetaType::LongLong) return int(v.toLongLong());
        return v;
    case FieldType::Date: {
        // The text must match the whole pattern. A text without the time part does not parse and
        // is handed back unchanged instead of being lost.
        const QDateTime dt = QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return dt.isValid() ? QVariant(dt) : v;
    }
    default: return v;
    }
}

// The way back from the read form, used by Edit. A value that the field's type refuses is
// converted as a plain parameter, so a record with odd content can still be edited in its other
// fields.
QVariant ReadToStored(const Field& f, const QVariant& v) {
    QVariant out;
    if (ToStorage(f, v, out)) return ToParameter(v);
    return out;
}

// The list holds weak pointers: each recordset owns a share of its database, so strong ones would
// keep both alive in a circle. Expired entries are removed here, or the list would grow with each
// open.
void Register(DatabaseImpl& db, const std::shared_ptr<RecordsetImpl>& r) {
    auto& list = db.recordsets;
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& w) { return w.expired(); }), list.end());
    list.push_back(r);
}

// Of two columns with the same folded name the first wins. With columns Id, Name and ID, a lookup
// of "id" gives 0, and the third column is reached by its number.
void IndexNames(RecordsetImpl& r) {
    r.byName.clear();
    for (size_t i = 0; i < r.fields.size(); ++i) {
        const QString k = Folded(r.fields[i].Name);
        if (!r.byName.contains(k)) r.byName.insert(k, int(i));
    }
}

}  // namespace

// ---- RecordsetImpl ----------------------------------------------------------

int RecordsetImpl::check() const {
    // Close releases db, so the pointer is tested before it is used. The database can also have
    // been closed while the recordset is still held.
    if (!open || !db || !db->open()) return Closed();
    return err::Ok;
}

int RecordsetImpl::current() const {
    // Tested before the range, because after a Delete the position already names the following
    // record and would pass as valid.
    if (deleted) return Fail(err::RecordDeleted, QStringLiteral("record is deleted"));
    if (pos < 0 || pos >= count()) return Fail(err::NoCurrentRecord, QStringLiteral("no current record"));
    return err::Ok;
}

int RecordsetImpl::field(const QString& n) const { return byName.value(Folded(n), -1); }

// The key expression of an index field (the column when it is unknown).
static QString KeyOf(const RecordsetImpl& r, const QString& name) {
    const int c = r.field(name);
    return c < 0 ? Quote(name) : KeyExpr(r.fields[size_t(c)]);
}

int RecordsetImpl::rebuildOrder() {
    QStringList by;
    // Without an index the rowid alone gives the order. With one it comes last and settles equal
    // keys, so that records with the same key keep the same sequence at each rebuild.
    for (const QString& f : indexFields) by << KeyOf(*this, f);
    by << QStringLiteral("rowid");
    Statement s;
    if (int e = Prepare(db->db, QStringLiteral("SELECT rowid FROM %1 ORDER BY %2").arg(Quote(name), by.join(QLatin1String(", "))), s))
        return e;
    // The rowids are gathered aside and swapped in after a complete scan, so a failure midway
    // leaves the former order in place.
    std::vector<qint64> ids;
    int rc;
    while ((rc = sqlite3_step(s.st)) == SQLITE_ROW) ids.push_back(sqlite3_column_int64(s.st, 0));
    if (rc != SQLITE_DONE) return FromSqlite(sqlite3_reset(s.st), db->db);
    order.swap(ids);
    // The lookup map and the cached record belong to the old order and are dropped. The position
    // is not touched: the caller has to set it to suit the new order.
    posValid = false;
    rowId = -1;
    return err::Ok;
}

int RecordsetImpl::positionOf(qint64 id) {
    // The map is built at the first lookup after the order changed, so a rebuild without lookups
    // costs nothing and later lookups need no search through the list.
    if (!posValid) {
        posOf.clear();
        posOf.reserve(qsizetype(order.size()));
        for (size_t i = 0; i < order.size(); ++i) posOf.insert(order[i], int(i));
        posValid = true;
    }
    return posOf.value(id, -1);
}

// Makes the current record readable. Query rows are already in memory, so for them this is just
// the check of the position; a table record is fetched by its rowid into row.
int RecordsetImpl::loadRow() {
    if (int e = current()) return e;
    if (!table) return err::Ok;
    const qint64 id = order[size_t(pos)];
    // Reading several fields of one record runs a single SELECT.
    if (rowId == id) return err::Ok;
    Statement s;
    if (int e = Prepare(db->db, QStringLiteral("SELECT * FROM %1 WHERE rowid = ?").arg(Quote(name)), s)) return e;
    if (int e = Bind(db->db, s.st, {id})) return e;
    const int rc = sqlite3_step(s.st);
    // The order was read earlier, so a rowid in it may since have been deleted by another
    // recordset or statement.
    if (rc == SQLITE_DONE) return Fail(err::RecordDeleted, QStringLiteral("record is deleted"));
    if (rc != SQLITE_ROW) return FromSqlite(sqlite3_reset(s.st), db->db);
    row.assign(fields.size(), QVariant());
    // The field list dates from the opening and may differ in length from what SELECT * gives now.
    // The smaller count bounds the loop, and fields beyond it stay Null.
    const int n = std::min(int(fields.size()), sqlite3_column_count(s.st));
    for (int i = 0; i < n; ++i) row[size_t(i)] = ReadColumn(s.st, i, fields[size_t(i)].Type, true);
    rowId = id;
    return err::Ok;
}

// ---- Opening ----------------------------------------------------------------

int Database::OpenTable(const QString& table, Recordset& out) const {
    // Emptied first, so that a failed open leaves the caller with a closed recordset and not with
    // the previous one.
    out = Recordset();
    if (!IsOpen()) return Closed();
    const QString stored = d->storedTableName(table);
    if (stored.isEmpty()) return Fail(err::InputTableNotFound, QStringLiteral("cannot find table '%1'").arg(table));
    TableDefImpl t;
    if (int e = d->loadTable(stored, t)) return e;
    auto r = std::make_shared<RecordsetImpl>();
    r->db = d;
    r->open = true;
    r->table = true;
    r->name = stored;
    // Fields and indexes are copies taken at the opening; SetIndex, Seek and the checks in Update
    // work from them and do not read the definition again.
    r->fields = t.fields;
    r->indexes = t.indexes;
    IndexNames(*r);
    if (int e = r->rebuildOrder()) return e;
    // The first record, or on an empty table the end, since 0 then equals count().
    r->pos = 0;
    Register(*d, r);
    out.d = r;
    return err::Ok;
}

int Database::OpenQuery(const QString& sql, const QVariantList& params, Recordset& out) const {
    out = Recordset();
    if (!IsOpen()) return Closed();
    Statement s;
    if (int e = Prepare(d->db, sql, s)) return e;
    if (int e = Bind(d->db, s.st, params)) return e;
    auto r = std::make_shared<RecordsetImpl>();
    r->db = d;
    r->open = true;
    const int n = sqlite3_column_count(s.st);
    for (int i = 0; i < n; ++i) {
        const QString name = QString::fromUtf16(static_cast<const char16_t*>(sqlite3_column_name16(s.st, i)));
        const void* decl = sqlite3_column_decltype16(s.st, i);
        // SQLite gives no declared type for an expression such as count(*). Such a column starts
        // as Double and is marked untyped, to be settled once the rows are read.
        if (decl) {
            r->fields.push_back(FieldFromDecl(name, QString::fromUtf16(static_cast<const char16_t*>(decl))));
            r->typed.push_back(1);
        } else {
            r->fields.push_back(Field{name, FieldType::Double, 0});
            r->typed.push_back(0);
        }
    }
    int rc;
    // All rows are read before returning, so the statement is finished here and later changes to
    // the tables do not show in this recordset.
    while ((rc = sqlite3_step(s.st)) == SQLITE_ROW) {
        std::vector<QVariant> row(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) row[size_t(i)] = ReadColumn(s.st, i, r->fields[size_t(i)].Type, r->typed[size_t(i)]);
        r->rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) return FromSqlite(sqlite3_reset(s.st), d->db);
    // Untyped columns take the kind of their first value.
    for (int i = 0; i < n; ++i) {
        if (r->typed[size_t(i)]) continue;
        for (const auto& row : r->rows) {
            const QVariant& v = row[size_t(i)];
            // A Null says nothing about the kind. A column with Null, Null, 7 becomes Long; one
            // with nothing but Nulls stays Double.
            if (!v.isValid()) continue;
            if (v.typeId() == QMetaType::QString) r->fields[size_t(i)].Type = FieldType::Memo;
            else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) r->fields[size_t(i)].Type = FieldType::Long;
            // The first value decides for the description of the column alone: with 7 and then a
            // text the type is Long, while the text in the second row is kept as it was read.
            break;
        }
    }
    IndexNames(*r);
    r->pos = 0;
    Register(*d, r);
    out.d = r;
    return err::Ok;
}

// ---- Recordset --------------------------------------------------------------

Recordset::Recordset() = default;

bool Recordset::IsOpen() const { return d && d->check() == err::Ok; }
bool Recordset::IsTable() const { return d && d->table; }

// A second Close reports a closed object. Releasing db gives up this recordset's share of the
// database; the field list is kept, so FieldCount and FieldInfo still answer afterwards.
int Recordset::Close() {
    if (!d || !d->open) return Closed();
    d->open = false;
    d->mode = RecordsetImpl::Mode::None;
    d->db.reset();
    d->order.clear();
    d->rows.clear();
    return err::Ok;
}

int Recordset::SetIndex(const QString& name) {
    if (!d) return Closed();
    if (int e = d->check()) return e;
    if (!d->table) return Fail(err::NotSupported, QStringLiteral("operation is not supported for this type of object"));
    // Dropped before the name is looked up, so an unknown index name ends a pending AddNew or Edit
    // as well.
    d->mode = RecordsetImpl::Mode::None;
    // An empty name goes back to rowid order, and Seek is then refused.
    if (name.isEmpty()) {
        d->indexName.clear();
        d->indexFields.clear();
    } else {
        const dao::Index* found = nullptr;
        for (const dao::Index& ix : d->indexes)
            if (ix.Name.compare(name, Qt::CaseInsensitive) == 0) found = &ix;
        if (!found) return Fail(err::NotAnIndex, QStringLiteral("'%1' is not an index in this table").arg(name));
        d->indexName = found->Name;
        d->indexFields = found->Fields;
    }
    if (int e = d->rebuildOrder()) return e;
    // The same number stands for another record in the new order, so the position starts again at
    // the first.
    d->pos = 0;
    d->deleted = false;
    return err::Ok;
}

QString Recordset::Index() const { return d ? d->indexName : QString(); }

// Lets SQLite find the first rowid that satisfies the comparison in index order, then turns it
// into a position in the list. The current order is not rebuilt.
int Recordset::Seek(const QString& comparison, const QVariantList& keys) {
    if (!d) return Closed();
    if (int e = d->check()) return e;
    if (!d->table) return Fail(err::NotSupported, QStringLiteral("operation is not supported for this type of object"));
    if (d->indexName.isEmpty()) return Fail(err::NoCurrentIndex, QStringLiteral("operation invalid without a current index"));
    const QString op = comparison.trimmed();
    if (op != QLatin1String("=") && op != QLatin1String(">=") && op != QLatin1String(">") &&
        op != QLatin1String("<=") && op != QLatin1String("<"))
        return Fail(err::InvalidArgument, QStringLiteral("invalid comparison '%1'").arg(comparison));
    // Fewer keys than index fields are allowed and compare with the leading fields; more have
    // nothing to compare with.
    if (keys.isEmpty() || keys.size() > d->indexFields.size())
        return Fail(err::InvalidArgument, QStringLiteral("wrong number of keys"));
    d->mode = RecordsetImpl::Mode::None;
    QStringList cols;
    QStringList marks;
    QVariantList values;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const int c = d->field(d->indexFields[i]);
        if (c < 0) return Fail(err::ItemNotFound, QStringLiteral("item not found in this collection"));
        Field f = d->fields[size_t(c)];
        if (f.Type == FieldType::Text) f.Type = FieldType::Memo;  // a longer key simply finds nothing
        QVariant v;
        if (int e = ToStorage(f, keys[i], v)) return e;
        cols << KeyExpr(f);
        marks << KeyParam(f);
        values << v;
    }
    // For < and <= the wanted record is the nearest one from below, so the order is reversed,
    // rowid included. With keys 10, 20, 20, 30, ">=" 20 finds the first 20 and "<=" 20 the second.
    const bool backward = op.startsWith(QLatin1Char('<'));
    // Several keys with an inequality are compared as one row value, from left to right: > (5, 2)
    // accepts (5, 3) and (6, 1) but not (4, 9). Separate comparisons joined by AND would wrongly
    // refuse (6, 1).
    QString where;
    if (op == QLatin1String("=")) {
        QStringList eq;
        for (qsizetype i = 0; i < cols.size(); ++i) eq << cols[i] + QStringLiteral(" = ") + marks[i];
        where = eq.join(QLatin1String(" AND "));
    } else if (cols.size() == 1) {
        where = cols[0] + QLatin1Char(' ') + op + QLatin1Char(' ') + marks[0];
    } else {
        where = QLatin1Char('(') + cols.join(QLatin1String(", ")) + QStringLiteral(") ") + op + QStringLiteral(" (") +
                marks.join(QLatin1String(", ")) + QLatin1Char(')');
    }
    // All index fields take part, also those without a key, with the same expressions as in
    // rebuildOrder. Otherwise LIMIT 1 could pick a record from the middle of a group of equal
    // leading keys.
    QStringList by;
    for (const QString& f : d->indexFields) by << KeyOf(*d, f) + (backward ? QStringLiteral(" DESC") : QString());
    by << (backward ? QStringLiteral("rowid DESC") : QStringLiteral("rowid"));
    Statement s;
    if (int e = Prepare(d->db->db, QStringLiteral("SELECT rowid FROM %1 WHERE %2 ORDER BY %3 LIMIT 1")
                                       .arg(Quote(d->name), where, by.join(QLatin1String(", "))), s))
        return e;
    if (int e = Bind(d->db->db, s.st, values)) return e;
    const int rc = sqlite3_step(s.st);
    d->deleted = false;
    if (rc == SQLITE_ROW) {
        const int p = d->positionOf(sqlite3_column_int64(s.st, 0));
        // A record added elsewhere since the order was read has no position here and counts as no
        // match.
        d->noMatch = p < 0;
        d->pos = p < 0 ? d->count() : p;
        return err::Ok;
    }
    // Without a match the position goes to the end, so Eof is true and reading a field fails
    // instead of giving the record from before the search. A failed step leaves the same state.
    d->noMatch = true;
    d->pos = d->count();
    if (rc != SQLITE_DONE) return FromSqlite(sqlite3_reset(s.st), d->db->db);
    return err::Ok;
}

bool Recordset::NoMatch() const { return d && d->noMatch; }

bool Recordset::Eof() const { return !d || d->count() == 0 || d->pos >= d->count(); }
// An empty recordset is at both ends; its position is usually 0, which the second test alone would
// not show.
bool Recordset::Bof() const { return !d || d->count() == 0 || d->pos < 0; }

int Recordset::MoveFirst() {
    if (!d) return Closed();
    if (int e = d->check()) return e;
    d->mode = RecordsetImpl::Mode::None;
    d->deleted = false;
    if (d->count() == 0) return Fail(err::NoCurrentRecord, QStringLiteral("no current record"));
    d->pos = 0;
    return err::Ok;
}

int Recordset::MoveLast() {
    if (!d) return Closed();
    if (int e = d->check()) return e;
    d->mode = RecordsetImpl::Mode::None;
    d->deleted = false;
    if (d->count() == 0) return Fail(err::NoCurrentRecord, QStringLiteral("no current record"));
    d->pos = d->count() - 1;
    return err::Ok;
}

int Recordset::MoveNext() { return Move(1); }
int Recordset::MovePrevious() { return Move(-1); }

// Also ends a pending AddNew or Edit, even for a move by 0.
int Recordset::Move(int rows) {
    if (!d) return Closed();
    if (int e = d->check()) return e;
    d->mode = RecordsetImpl::Mode::None;
    const int n = d->count();
    int from = d->pos;
    if (d->deleted) {
        // The record after the deleted one took its place.
        d->deleted = false;
        // With five records and the one at 2 deleted, four remain and position 2 already holds the
        // next one. Move(1) starts from 1 and lands on 2; without this step it would skip a
        // record. Going backward needs no correction.
        if (rows > 0) --from;
    } else if ((rows > 0 && Eof()) || (rows < 0 && Bof()) || (rows == 0 && (Eof() || Bof()))) {
        // Just a step further outward fails. At the end of four records Move(-1) goes from 4 to 3,
        // while Move(1) is refused; on an empty recordset both are.
        return Fail(err::NoCurrentRecord, QStringLiteral("no current record"));
    }
    // Added in 64 bits, as a large step could overflow an int. The result is held between the two
    // ends: from 7 of 10 records, Move(100) gives 10 and Move(-100) gives -1, both without an
    // error.
    const long long to = (long long)from + rows;
    d->pos = to < 0 ? -1 : to >= n ? n : int(to);
    return err::Ok;
}

int Recordset::RecordCount() const { return d && d->open ? d->count() : 0; }

int Recordset::FieldCount() const { return d ? int(d->fields.size()) : 0; }

Field Recordset::FieldInfo(int i) const {
    if (!d || i < 0 || i >= int(d->fields.size())) return Field{};
    return d->fields[size_t(i)];
}

bool Recordset::HasField(const QString& name) const { return d && d->field(name) >= 0; }

int Recordset::GetField(const QString& name, QVariant& value) const {
    value = QVariant();
    if (!d) return Closed();
    if (int e = d->check()) return e;
    const int c = d->field(name);
    if (c < 0) return Fail(err::ItemNotFound, QStringLiteral("item not found in this collection: %1").arg(name));
    // During AddNew or Edit the buffer is read, so a value from SetField shows before Update. It
    // is in stored form and has to be converted for the reader.
    if (d->mode != RecordsetImpl::Mode::None) {
        value = StoredToRead(d->fields[size_t(c)], d->buffer[size_t(c)]);
        return err::Ok;
    }
    // Must come before the access below: it proves that the position is in range and, for a table,
    // fills row.
    if (int e = d->loadRow()) return e;
    value = d->table ? d->row[size_t(c)] : d->rows[size_t(d->pos)][size_t(c)];
    return err::Ok;
}

// A failure and a stored Null both give an invalid value here; GetField tells them apart by its
// code.
QVariant Recordset::Fields(const QString& name) const {
    QVariant v;
    GetField(name, v);
    return v;
}

QVariant Recordset::Fields(int i) const {
    if (!d || i < 0 || i >= int(d->fields.size()) || d->check()) return QVariant();
    if (d->mode != RecordsetImpl::Mode::None) return StoredToRead(d->fields[size_t(i)], d->buffer[size_t(i)]);
    if (d->loadRow()) return QVariant();
    return d->table ? d->row[size_t(i)] : d->rows[size_t(d->pos)][size_t(i)];
}

// ---- Changes ----------------------------------------------------------------

namespace {

// The recordset is open and can be changed.
int Writable(const RecordsetImpl* r) {
    if (!r) return Closed();
    if (int e = r->check()) return e;
    // Query recordsets cannot be changed even on a writable database: their rows carry no rowid to
    // write back to.
    if (!r->table || r->db->readOnly) return Fail(err::ReadOnly, QStringLiteral("cannot update; database or object is read-only"));
    return err::Ok;
}

// SetField, Update and CancelUpdate need an AddNew or an Edit first.
int Editing(const RecordsetImpl& r) {
    if (r.mode == RecordsetImpl::Mode::None)
        return Fail(err::UpdateWithoutEdit, QStringLiteral("update or CancelUpdate without AddNew or Edit"));
    return err::Ok;
}

}  // namespace

// The position stays where it is, so after CancelUpdate the former record is current again.
int Recordset::AddNew() {
    if (int e = Writable(d.get())) return e;
    d->mode = RecordsetImpl::Mode::Adding;
    // Fields not set remain Null, and Update names all columns, so a default declared for a column
    // does not take effect.
    d->buffer.assign(d->fields.size(), QVariant());
    d->editId = -1;
    return err::Ok;
}

int Recordset::Edit() {
    if (int e = Writable(d.get())) return e;
    // Cleared before loading and set again at the very end, so that a failed load leaves no edit
    // open over an old buffer.
    d->mode = RecordsetImpl::Mode::None;
    if (int e = d->loadRow()) return e;
    d->buffer.resize(d->fields.size());
    for (size_t i = 0; i < d->fields.size(); ++i) d->buffer[i] = ReadToStored(d->fields[i], d->row[i]);
    // The rowid is remembered, not the position, because Update addresses the record by it.
    d->editId = d->order[size_t(d->pos)];
    d->mode = RecordsetImpl::Mode::Editing;
    return err::Ok;
}

int Recordset::SetField(const QString& name, const QVariant& value) {
    if (!d) return Closed();
    if (int e = d->check()) return e;
    if (int e = Editing(*d)) return e;
    const int c = d->field(name);
    if (c < 0) return Fail(err::ItemNotFound, QStringLiteral("item not found in this collection: %1").arg(name));
    QVariant v;
    // Converted at once, so an unsuitable value fails here and the buffer keeps the earlier one.
    if (int e = ToStorage(d->fields[size_t(c)], value, v)) return e;
    d->buffer[size_t(c)] = v;
    return err::Ok;
}

int Recordset::CancelUpdate() {
    if (!d) return Closed();
    if (int e = Editing(*d)) return e;
    d->mode = RecordsetImpl::Mode::None;
    return err::Ok;
}

namespace {

// A unique index with a text field: another record whose key differs only in
// trailing blanks is a duplicate too (the column's collation sees case only).
int UniqueKeys(const RecordsetImpl& r, bool adding) {
    for (const dao::Index& ix : r.indexes) {
        if (!ix.Unique && !ix.Primary) continue;
        QStringList where;
        QVariantList values;
        bool text = false;
        bool nulls = false;
        for (const QString& name : ix.Fields) {
            const int c = r.field(name);
            // An unknown field ends the loop with where shorter than the field list, and the index
            // is then skipped below.
            if (c < 0) break;
            const Field& f = r.fields[size_t(c)];
            text = text || f.Type == FieldType::Text || f.Type == FieldType::Memo;
            nulls = nulls || !r.buffer[size_t(c)].isValid();
            where << KeyExpr(f) + QStringLiteral(" = ") + KeyParam(f);
            values << r.buffer[size_t(c)];
        }
        // Indexes without text are left to SQLite when the row is written, and a key with a Null
        // in it equals no other key. For the rest, a stored "abc" refuses a new "ABC" followed by
        // blanks.
        if (!text || nulls || where.size() != ix.Fields.size()) continue;
        if (!adding) {
            where << QStringLiteral("rowid <> ?");
            // An edited record would otherwise be found as a duplicate of itself. The value goes
            // last, to match its place in the condition.
            values << r.editId;
        }
        Statement s;
        if (int e = Prepare(r.db->db, QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1").arg(Quote(r.name), where.join(QLatin1String(" AND "))), s))
            return e;
        if (int e = Bind(r.db->db, s.st, values)) return e;
        const int rc = sqlite3_step(s.st);
        if (rc == SQLITE_ROW)
            return Fail(err::Duplicate, QStringLiteral("the changes would create duplicate values in the index '%1'").arg(ix.Name));
        if (rc != SQLITE_DONE) return FromSqlite(sqlite3_reset(s.st), r.db->db);
    }
    return err::Ok;
}

}  // namespace

int Recordset::Update() {
    if (int e = Writable(d.get())) return e;
    if (int e = Editing(*d)) return e;
    // Tested here because SQLite itself accepts Null in the primary key columns of many tables.
    // The edit stays open, so the caller can set the field and call Update again.
    for (const dao::Index& ix : d->indexes) {
        if (!ix.Primary) continue;
        for (const QString& f : ix.Fields) {
            const int c = d->field(f);
            if (c >= 0 && !d->buffer[size_t(c)].isValid())
                return Fail(err::NullInKey, QStringLiteral("index or primary key cannot contain a Null value"));
        }
    }
    const bool adding = d->mode == RecordsetImpl::Mode::Adding;
    if (int e = UniqueKeys(*d, adding)) return e;
    QStringList cols;
    QStringList marks;
    QVariantList values;
    // Columns and values are collected in the same sequence, since the values are bound by
    // position; for a change the rowid follows as the last one.
    for (size_t i = 0; i < d->fields.size(); ++i) {
        cols << Quote(d->fields[i].Name);
        values << d->buffer[i];
    }
    QString sql;
    if (adding) {
        for (size_t i = 0; i < d->fields.size(); ++i) marks << QStringLiteral("?");
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(Quote(d->name), cols.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
    } else {
        QStringList sets;
        for (const QString& c : cols) sets << c + QStringLiteral(" = ?");
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(Quote(d->name), sets.join(QLatin1String(", ")));
        values << d->editId;
    }
    // On failure the mode and buffer are untouched, so the edit can be corrected or cancelled.
    if (int e = Exec(d->db->db, sql, values)) return e;
    // Taken right after the insert, before another insert on this connection can replace it.
    const qint64 id = adding ? sqlite3_last_insert_rowid(d->db->db) : d->editId;
    const int n = d->count();
    const bool wasEof = d->pos >= n;
    // After AddNew the former record is to stay current, but its number may change: if 9 is at
    // position 1 and the new record sorts before it, 9 moves to 2. So its rowid is noted before
    // the rebuild.
    const qint64 cur = (!d->deleted && d->pos >= 0 && d->pos < n) ? d->order[size_t(d->pos)] : -1;
    d->mode = RecordsetImpl::Mode::None;
    d->lastModified = id;
    if (int e = d->rebuildOrder()) return e;
    if (!adding) {
        d->pos = d->positionOf(id);
        d->deleted = false;
    } else if (cur >= 0) {
        d->pos = d->positionOf(cur);
    } else if (wasEof) {
        // A recordset at its end stays there: with three records the position goes from 3 to 4 and
        // does not land on a record.
        d->pos = d->count();
    }
    return err::Ok;
}

int Recordset::Delete() {
    if (int e = Writable(d.get())) return e;
    d->mode = RecordsetImpl::Mode::None;
    if (int e = d->current()) return e;
    const qint64 id = d->order[size_t(d->pos)];
    if (int e = Exec(d->db->db, QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(Quote(d->name)), {id})) return e;
    // The rowid is taken out of the list without a new query. The position keeps its number, which
    // now belongs to the following record, and the deleted flag makes reads fail until a move,
    // Seek or bookmark clears it.
    d->order.erase(d->order.begin() + d->pos);
    // The records behind the gap have each moved down by one, so the map no longer holds.
    d->posValid = false;
    d->rowId = -1;
    d->deleted = true;
    return err::Ok;
}

// For a table this is the rowid, which still finds the record after SetIndex has changed the
// order; for a query it is the row number. Without a current record the result is -1.
qint64 Recordset::Bookmark() const {
    if (!d || d->check() || d->current()) return -1;
    return d->table ? d->order[size_t(d->pos)] : d->pos;
}

int Recordset::SetBookmark(qint64 bookmark) {
    if (!d) return Closed();
    if (int e = d->check()) return e;
    d->mode = RecordsetImpl::Mode::None;
    // The rowid must be in the current order, so the bookmark of a record deleted here is refused.
    // The position then stays as it was, though a pending edit is already dropped.
    const int p = d->table ? d->positionOf(bookmark) : (bookmark >= 0 && bookmark < d->count() ? int(bookmark) : -1);
    if (p < 0) return Fail(err::InvalidArgument, QStringLiteral("not a valid bookmark"));
    d->pos = p;
    d->deleted = false;
    return err::Ok;
}

// The rowid from the last successful write by Update, or -1 before one. After AddNew, SetBookmark
// with it goes to the new record, which Update itself does not make current.
qint64 Recordset::LastModified() const { return d ? d->lastModified : -1; }

}  // namespace cadrix::dao
