/*
 * Wraps SQLite behind the result codes of err: it opens and locks files, runs SQL and moves values
 * between QVariant and columns. Failures go through Fail or FromSqlite, which put a message in one
 * global that LastErrorMessage returns. Values go in through ToStorage or ToParameter and then
 * Bind, and come back through ReadColumn, with True held as -1 and dates as text. Connect has to
 * set the key before it reads a page. An idle connection can go to Park and be taken back by
 * Unpark while its file stays unchanged.
 */
#include "platform/dao/Engine.h"

#include "platform/system/Paths.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <cfenv>
#include <cmath>
#include <limits>
#include <map>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cadrix::dao {

namespace {

// Shared by the whole process and overwritten by each failure. Success does not clear it, so it
// means something only right after a call has returned an error code.
QString g_lastMessage;

}  // namespace

QString LastErrorMessage() { return g_lastMessage; }

// Returns the code it was given, so that a caller can record the message and leave in one return
// statement. An empty message is replaced by the code in words, such as "error 7" for code 7.
int Fail(int code, const QString& message) {
    g_lastMessage = message.isEmpty() ? QStringLiteral("error %1").arg(code) : message;
    return code;
}

// Translates a SQLite result into an err code and records SQLite's own text for it. The text is
// taken from the connection's latest error, so this has to run before another call on db replaces
// it.
int FromSqlite(int rc, sqlite3* db) {
    const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    const int ext = rc;
    // The low byte of an extended code is its primary code: SQLITE_CONSTRAINT_UNIQUE is 2067, and
    // 2067 & 0xff gives 19, SQLITE_CONSTRAINT. The full value stays in ext for the cases that need
    // the finer reason.
    switch (rc & 0xff) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
        return err::Ok;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return Fail(err::Damaged, msg);
    case SQLITE_CONSTRAINT:
        // The search in the message covers a connection that reports primary codes, where ext is
        // plain SQLITE_CONSTRAINT and cannot tell a duplicate from another broken constraint.
        if (ext == SQLITE_CONSTRAINT_UNIQUE || ext == SQLITE_CONSTRAINT_PRIMARYKEY ||
            msg.contains(QLatin1String("UNIQUE")))
            return Fail(err::Duplicate, msg);
        if (ext == SQLITE_CONSTRAINT_NOTNULL) return Fail(err::NullInKey, msg);
        return Fail(err::Generic, msg);
    case SQLITE_READONLY:
        return Fail(err::ReadOnly, msg);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Fail(err::Locked, msg);
    case SQLITE_CANTOPEN:
        return Fail(err::CannotOpen, msg);
    case SQLITE_FULL:
        return Fail(err::DiskFull, msg);
    case SQLITE_IOERR:
        // A file cut short: damage that a repair can read around.
        if (ext == SQLITE_IOERR_SHORT_READ) return Fail(err::Damaged, msg);
        return Fail(err::DiskError, msg);
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return Fail(err::CannotOpen, msg);
    case SQLITE_RANGE:
        return Fail(err::InvalidArgument, msg);
    // SQLITE_ERROR covers many faults under one code, so the message text decides. A name that is
    // no column is taken as a parameter without a value, hence TooFewParameters.
    case SQLITE_ERROR:
        if (msg.startsWith(QLatin1String("no such table"))) return Fail(err::InputTableNotFound, msg);
        if (msg.startsWith(QLatin1String("no such column"))) return Fail(err::TooFewParameters, msg);
        if (msg.contains(QLatin1String("syntax error")) || msg.startsWith(QLatin1String("near ")))
            return Fail(err::SyntaxError, msg);
        return Fail(err::Generic, msg);
    default:
        return Fail(err::Generic, msg);
    }
}

// ---- Names and types --------------------------------------------------------

QString Quote(const QString& name) {
    // A quote inside the name is doubled, so that it does not end the identifier early: a"b
    // becomes "a""b".
    QString s = name;
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// Accepts 1 to 64 UTF-16 units. A leading space is refused but a trailing one is not, and control
// characters are refused along with the listed punctuation.
bool ValidName(const QString& name) {
    if (name.isEmpty() || name.size() > 64 || name.front() == QLatin1Char(' ')) return false;
    for (QChar c : name) {
        if (c.unicode() < 32 || c == QLatin1Char('.') || c == QLatin1Char('!') || c == QLatin1Char('`') ||
            c == QLatin1Char('[') || c == QLatin1Char(']') || c == QLatin1Char('"'))
            return false;
    }
    return true;
}

QString Folded(const QString& name) { return name.toCaseFolded(); }

// A size of zero or less stands for 255. DeclaredType and the length check in ToStorage both ask
// here, so the declared width and the enforced one agree.
int TextSize(const Field& f) { return f.Size > 0 ? f.Size : 255; }

// The counterpart of FieldFromDecl, which must map each of these names back to the same FieldType.
// Text and Memo differ by the parenthesised size, so a Text column has to keep its VARCHAR(n)
// form.
QString DeclaredType(const Field& f) {
    const QString collate = QStringLiteral(" COLLATE ") + QLatin1String(kCollation);
    switch (f.Type) {
    case FieldType::Boolean: return QStringLiteral("BOOLEAN");
    case FieldType::Byte: return QStringLiteral("TINYINT");
    case FieldType::Integer: return QStringLiteral("SMALLINT");
    case FieldType::Long: return QStringLiteral("INTEGER");
    case FieldType::Single: return QStringLiteral("FLOAT");
    case FieldType::Double: return QStringLiteral("DOUBLE");
    case FieldType::Date: return QStringLiteral("DATETIME");
    case FieldType::Text: return QStringLiteral("VARCHAR(%1)").arg(TextSize(f)) + collate;
    case FieldType::Memo: return QStringLiteral("TEXT") + collate;
    }
    return QStringLiteral("TEXT") + collate;
}

// Builds the key form of a column, in which trailing spaces and the case of ASCII letters do not
// count: "Ab " and "AB" are the same key. A value compared with it needs the matching form from
// KeyParam.
QString KeyExpr(const Field& f) {
    if (f.Type != FieldType::Text && f.Type != FieldType::Memo) return Quote(f.Name);
    return QStringLiteral("rtrim(%1) COLLATE NOCASE").arg(Quote(f.Name));
}

// Trims the bound value as KeyExpr trims the column; without it a value with trailing spaces would
// match nothing. The collation is left out because an explicit COLLATE on one side governs the
// comparison.
QString KeyParam(const Field& f) {
    return f.Type == FieldType::Text || f.Type == FieldType::Memo ? QStringLiteral("rtrim(?)") : QStringLiteral("?");
}

// Swaps the collation name in SQL text and leaves the database alone; ConvertLegacyCollation does
// the change in a file. The match needs exactly one space after COLLATE, in either case of
// letters.
QString WithoutLegacyCollation(const QString& sql) {
    QString r = sql;
    r.replace(QStringLiteral("COLLATE ") + QLatin1String(kLegacyCollation), QStringLiteral("COLLATE ") + QLatin1String(kCollation),
              Qt::CaseInsensitive);
    return r;
}

// Maps a declared column type to a Field. Exact names are tested before the loose contains()
// tests, because TINYINT and SMALLINT also contain INT, and VARCHAR also contains CHAR.
Field FieldFromDecl(const QString& name, const QString& decl) {
    Field f;
    f.Name = name;
    const QString t = decl.trimmed().toUpper();
    const int paren = t.indexOf(QLatin1Char('('));
    const QString base = (paren >= 0 ? t.left(paren) : t).trimmed();
    if (base == QLatin1String("BOOLEAN") || base == QLatin1String("BIT") || base == QLatin1String("YESNO")) {
        f.Type = FieldType::Boolean;
    } else if (base == QLatin1String("TINYINT") || base == QLatin1String("BYTE")) {
        f.Type = FieldType::Byte;
    } else if (base == QLatin1String("SMALLINT") || base == QLatin1String("SHORT")) {
        f.Type = FieldType::Integer;
    } else if (base == QLatin1String("FLOAT") || base == QLatin1String("SINGLE")) {
        f.Type = FieldType::Single;
    } else if (base == QLatin1String("DOUBLE") || base == QLatin1String("REAL")) {
        f.Type = FieldType::Double;
    } else if (base == QLatin1String("DATETIME") || base == QLatin1String("DATE")) {
        f.Type = FieldType::Date;
    } else if (base == QLatin1String("VARCHAR") || base == QLatin1String("CHAR") ||
               (base == QLatin1String("TEXT") && paren >= 0)) {
        f.Type = FieldType::Text;
        // For VARCHAR(40) the text after the parenthesis is "40)", which is cut at the closing one
        // to give 40. A bare CHAR has paren at -1, so the whole word is parsed, toInt gives 0 and
        // the size becomes 255.
        f.Size = t.mid(paren + 1).section(QLatin1Char(')'), 0, 0).trimmed().toInt();
        if (f.Size <= 0) f.Size = 255;
    } else if (base.contains(QLatin1String("INT")) || base == QLatin1String("LONG")) {
        f.Type = FieldType::Long;
    } else if (base.contains(QLatin1String("CHAR")) || base.contains(QLatin1String("TEXT")) ||
               base.contains(QLatin1String("CLOB")) || base == QLatin1String("MEMO") || base.isEmpty()) {
        // A column declared without a type also lands here, as does TEXT without a size.
        f.Type = FieldType::Memo;
    } else {
        // Names that match nothing above are read as numbers, for example DECIMAL(10,2) or
        // NUMERIC.
        f.Type = FieldType::Double;
    }
    return f;
}

// ---- Values -----------------------------------------------------------------

namespace {

const QDate kDateBase(1899, 12, 30);  // day 0 of the engine's date numbers

// The one text form in which dates are stored and bound. Its parts run from year to second with
// fixed widths, so comparing the text of ordinary four-digit years also compares the times.
// Fractions of a second are dropped.
QString DateText(const QDateTime& dt) { return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// Reads a date from a date value, a text in one of a few layouts, or a day number counted from
// kDateBase. The result in out may be used only when it returns true.
bool DateOf(const QVariant& v, QDateTime& out) {
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        out = v.toDateTime();
        return out.isValid();
    case QMetaType::QDate:
        out = QDateTime(v.toDate(), QTime(0, 0));
        return out.isValid();
    case QMetaType::QString: {
        const QString s = v.toString().trimmed();
        // Tried in order, and the whole text has to fit the layout. Slashed dates put the day
        // first, so 05/03/2024 is 5 March.
        for (const char* fmt : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd", "dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy",
                                "yyyy-MM-ddTHH:mm:ss"}) {
            const QDateTime dt = QDateTime::fromString(s, QLatin1String(fmt));
            if (dt.isValid()) {
                out = dt;
                return true;
            }
        }
        return false;
    }
    default: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        // Bounds the number before it is cast and added to the base date; NaN and infinity are
        // refused as well.
        if (!ok || !std::isfinite(d) || std::fabs(d) > 3e6) return false;
        // floor keeps the fraction at zero or above even for negative numbers, so the time is
        // added forwards from midnight. For 1.75 the day is 1 and the rest 64800 seconds, which
        // gives 31 December 1899, 18:00.
        const double days = std::floor(d);
        const qint64 secs = qint64(std::llround((d - days) * 86400.0));
        out = QDateTime(kDateBase.addDays(qint64(days)), QTime(0, 0)).addSecs(secs);
        return out.isValid();
    }
    }
}

// Gives the numeric value of a variant, with True as -1 and dates as day numbers. Text may be
// "true" or "false" in any case, or a number. When it returns false, d holds nothing to rely on.
bool NumberOf(const QVariant& v, double& d) {
    switch (v.typeId()) {
    case QMetaType::Bool:
        d = v.toBool() ? -1.0 : 0.0;
        return true;
    case QMetaType::QString: {
        QString s = v.toString().trimmed();
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
            d = -1;
            return true;
        }
        if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
            d = 0;
            return true;
        }
        // Lets a decimal comma through: "3,5" reads as 3.5. Grouped digits do not pass, since
        // "1,234.5" turns into "1.234.5", which is no number.
        s.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        d = s.toDouble(&ok);
        return ok;
    }
    case QMetaType::QDateTime:
    case QMetaType::QDate: {
        QDateTime dt;
        if (!DateOf(v, dt)) return false;
        // Reverses the number case of DateOf: 31 December 1899 at 18:00 is day 1 plus 0.75, which
        // gives 1.75.
        const qint64 days = kDateBase.daysTo(dt.date());
        d = double(days) + dt.time().msecsSinceStartOfDay() / 86400000.0;
        return true;
    }
    default: {
        bool ok = false;
        d = v.toDouble(&ok);
        return ok;
    }
    }
}

// Picks out the types that can go to a 64-bit integer without passing through a double, which is
// exact only up to 2^53. Bool is left out, so that the callers turn True into -1 and not 1.
bool IsIntegral(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

}  // namespace

// Converts a value to the form its field is stored in: qint64, double or QString. Null passes for
// each field type and leaves out invalid; whether the field may be Null is not checked here. On
// failure out is invalid too.
int ToStorage(const Field& f, const QVariant& in, QVariant& out) {
    out = QVariant();
    if (!in.isValid() || in.isNull()) return err::Ok;
    const QString what = QStringLiteral("field '%1'").arg(f.Name);
    switch (f.Type) {
    case FieldType::Boolean: {
        double d = 0;
        if (!NumberOf(in, d)) return Fail(err::TypeConversion, QStringLiteral("data type conversion error: ") + what);
        // Folds each non-zero number to -1, so 1, 7 and True are all stored alike.
        out = qint64(d != 0 ? -1 : 0);
        return err::Ok;
    }
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long: {
        qint64 n = 0;
        if (IsIntegral(in)) {
            n = in.toLongLong();
        } else {
            double d = 0;
            if (!NumberOf(in, d) || !std::isfinite(d))
                return Fail(err::TypeConversion, QStringLiteral("data type conversion error: ") + what);
            // Keeps the cast to qint64 defined and stays under 2^53, where a double still holds
            // whole numbers exactly. The field's own range is tested after rounding.
            if (std::fabs(d) > 9e15) return Fail(err::NumericOverflow, QStringLiteral("numeric field overflow: ") + what);
            // Thus 2.5 becomes 2 and 3.5 becomes 4. For a Byte field 255.4 rounds to 255 and fits,
            // while 255.5 rounds to 256 and overflows. The rule holds under the default
            // floating-point rounding mode.
            n = qint64(std::nearbyint(d));  // halves to even
        }
        const qint64 lo = f.Type == FieldType::Byte ? 0 : f.Type == FieldType::Integer ? -32768 : INT32_MIN;
        const qint64 hi = f.Type == FieldType::Byte ? 255 : f.Type == FieldType::Integer ? 32767 : INT32_MAX;
        if (n < lo || n > hi) return Fail(err::NumericOverflow, QStringLiteral("numeric field overflow: ") + what);
        out = n;
        return err::Ok;
    }
    case FieldType::Single:
    case FieldType::Double: {
        double d = 0;
        if (!NumberOf(in, d) || std::isnan(d))
            return Fail(err::TypeConversion, QStringLiteral("data type conversion error: ") + what);
        if (f.Type == FieldType::Single) {
            // Tested before the narrowing, since a double beyond float's range has no valid float
            // value. Infinity is refused here too, whereas a Double field lets it through.
            if (std::fabs(d) > std::numeric_limits<float>::max())
                return Fail(err::NumericOverflow, QStringLiteral("numeric field overflow: ") + what);
            // Rounds to float precision now, so the stored value is the one a Single can hold: 0.1
            // becomes about 0.100000001490116.
            d = double(float(d));
        }
        out = d;
        return err::Ok;
    }
    case FieldType::Text:
    case FieldType::Memo: {
        QString s;
        // Booleans are spelled with a capital, unlike QVariant's own "true". Doubles use 15
        // significant digits, which hides binary rounding noise: 0.1 + 0.2 is written as 0.3.
        if (in.typeId() == QMetaType::Bool) s = in.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        else if (in.typeId() == QMetaType::Double) s = QString::number(in.toDouble(), 'g', 15);
        else s = in.toString();
        // Text that is too long is refused, not cut. The length counts UTF-16 units, so a
        // character outside the basic plane counts as two. Memo has no limit here.
        if (f.Type == FieldType::Text && s.size() > TextSize(f))
            return Fail(err::FieldTooSmall, QStringLiteral("the field is too small: ") + what);
        out = s;
        return err::Ok;
    }
    case FieldType::Date: {
        QDateTime dt;
        if (in.typeId() == QMetaType::QDateTime && !in.toDateTime().isValid()) return err::Ok;  // Null
        if (!DateOf(in, dt)) return Fail(err::TypeConversion, QStringLiteral("data type conversion error: ") + what);
        out = DateText(dt);
        return err::Ok;
    }
    }
    return err::Ok;
}

// Prepares a value for Bind where no field is known, so no range or length is checked. Booleans
// and dates take the same form as in ToStorage, or a comparison with stored values would fail to
// match.
QVariant ToParameter(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return QVariant();
    switch (v.typeId()) {
    case QMetaType::Bool: return qint64(v.toBool() ? -1 : 0);
    case QMetaType::QDateTime: return v.toDateTime().isValid() ? QVariant(DateText(v.toDateTime())) : QVariant();
    case QMetaType::QDate: return DateText(QDateTime(v.toDate(), QTime(0, 0)));
    case QMetaType::Float:
    case QMetaType::Double: return v.toDouble();
    case QMetaType::QString:
    case QMetaType::QByteArray: return v;
    default:
        if (IsIntegral(v)) return v.toLongLong();
        return v.toString();
    }
}

namespace {

// Returns a value by the type SQLite actually stored, whatever the column declares. Integers that
// fit 32 bits come back as int and larger ones as qint64, so callers must expect both.
QVariant NaturalColumn(sqlite3_stmt* st, int col) {
    switch (sqlite3_column_type(st, col)) {
    case SQLITE_INTEGER: {
        const qint64 n = sqlite3_column_int64(st, col);
        if (n >= INT32_MIN && n <= INT32_MAX) return int(n);
        return n;
    }
    case SQLITE_FLOAT: return sqlite3_column_double(st, col);
    case SQLITE_BLOB: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(st, col));
        return QByteArray(p, sqlite3_column_bytes(st, col));
    }
    case SQLITE_NULL: return QVariant();
    default: break;
    }
    // The text is fetched before its length, because the fetch may convert it to UTF-16 and the
    // byte count has to describe the converted text. Two bytes make one unit.
    const auto* p = static_cast<const char16_t*>(sqlite3_column_text16(st, col));
    return QString::fromUtf16(p, sqlite3_column_bytes16(st, col) / 2);
}

}  // namespace

QVariant ReadColumn(sqlite3_stmt* st, int col, FieldType type, bool typed) {
    // Read before any value is fetched: once SQLite has converted a column, its reported type is
    // no longer defined.
    const int kind = sqlite3_column_type(st, col);
    if (kind == SQLITE_NULL) return QVariant();
    // Without a known field type the parameter type is ignored and the stored type decides.
    if (!typed) return NaturalColumn(st, col);
    const bool numeric = kind == SQLITE_INTEGER || kind == SQLITE_FLOAT;
    switch (type) {
    case FieldType::Boolean:
        // Any stored non-zero number reads as -1, so a file that holds 1 for True gives the same
        // result as one written through ToStorage. A value that is not a number comes back as
        // stored.
        if (numeric) return sqlite3_column_double(st, col) != 0 ? -1 : 0;
        return NaturalColumn(st, col);
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long:
        return NaturalColumn(st, col);
    case FieldType::Single:
    case FieldType::Double:
        if (numeric) return sqlite3_column_double(st, col);
        return NaturalColumn(st, col);
    case FieldType::Text:
    case FieldType::Memo: {
        const auto* p = static_cast<const char16_t*>(sqlite3_column_text16(st, col));
        return QString::fromUtf16(p, sqlite3_column_bytes16(st, col) / 2);
    }
    case FieldType::Date: {
        const QVariant v = NaturalColumn(st, col);
        QDateTime dt;
        // Dates may be stored as text or as a day number, and DateOf reads both. A value it cannot
        // read is returned unchanged, so a caller may get something other than a QDateTime.
        if (DateOf(v, dt)) return dt;
        return v;
    }
    }
    return NaturalColumn(st, col);
}

// ---- Statements -------------------------------------------------------------

int Prepare(sqlite3* db, const QString& sql, Statement& out) {
    // Clears the old statement first, and the failing paths below reset it again, so a caller that
    // ignores the code does not step a leftover statement.
    out.reset();
    if (!db) return Fail(err::ObjectClosed, QStringLiteral("the database is not open"));
    const void* tail = nullptr;
    // Lengths are in bytes, two for each UTF-16 unit. SQLite compiles the first statement and sets
    // tail to the text after it.
    const int rc = sqlite3_prepare16_v2(db, sql.utf16(), int(sql.size() * 2), &out.st, &tail);
    if (rc != SQLITE_OK) {
        out.reset();
        return FromSqlite(rc, db);
    }
    // SQLite reports success with a null statement for text that holds just blanks or comments.
    if (!out.st) return Fail(err::SyntaxError, QStringLiteral("empty statement"));
    // One statement only: nothing may follow it but blanks and ";".
    const auto* rest = static_cast<const QChar*>(tail);
    // tail points into the same buffer, so the two pointers can be compared directly.
    const QChar* end = reinterpret_cast<const QChar*>(sql.utf16()) + sql.size();
    for (; rest && rest < end; ++rest) {
        if (!rest->isSpace() && *rest != QLatin1Char(';')) {
            out.reset();
            return Fail(err::SyntaxError, QStringLiteral("characters found after end of SQL statement"));
        }
    }
    return err::Ok;
}

// Binds the list by position and demands exactly as many values as the statement has parameters.
// Values go through ToParameter first, so the branches below need to handle just the types it
// returns.
int Bind(sqlite3* db, sqlite3_stmt* st, const QVariantList& params) {
    const int n = sqlite3_bind_parameter_count(st);
    if (params.size() < n) return Fail(err::TooFewParameters, QStringLiteral("too few parameters"));
    if (params.size() > n) return Fail(err::InvalidArgument, QStringLiteral("too many parameters"));
    for (int i = 0; i < n; ++i) {
        const QVariant v = ToParameter(params[i]);
        int rc = SQLITE_OK;
        if (!v.isValid()) {
            // SQLite numbers parameters from 1, while the list starts at 0.
            rc = sqlite3_bind_null(st, i + 1);
        } else if (v.typeId() == QMetaType::LongLong) {
            rc = sqlite3_bind_int64(st, i + 1, v.toLongLong());
        } else if (v.typeId() == QMetaType::Double) {
            rc = sqlite3_bind_double(st, i + 1, v.toDouble());
        } else if (v.typeId() == QMetaType::QByteArray) {
            // SQLITE_TRANSIENT makes SQLite take its own copy. The local buffer, here and in the
            // text branch, is gone before the statement is stepped.
            const QByteArray b = v.toByteArray();
            rc = sqlite3_bind_blob(st, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        } else {
            const QString s = v.toString();
            rc = sqlite3_bind_text16(st, i + 1, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK) return FromSqlite(rc, db);
    }
    return err::Ok;
}

int Exec(sqlite3* db, const QString& sql, const QVariantList& params) {
    Statement s;
    if (int e = Prepare(db, sql, s)) return e;
    if (int e = Bind(db, s.st, params)) return e;
    int rc;
    while ((rc = sqlite3_step(s.st)) == SQLITE_ROW) {
    }
    // sqlite3_reset returns the error of the failed step again, and the message on db still
    // belongs to it.
    if (rc != SQLITE_DONE) return FromSqlite(sqlite3_reset(s.st), db);
    return err::Ok;
}

// ---- Files and locks --------------------------------------------------------

QString FilePath(const QString& path) { return system::ResolvePath(path); }

// An flock on one database file, held for as long as a shared_ptr to this object lives. The id is
// the file's device and inode, which also serves as the key in Locks().
class FileLock {
public:
    int fd = -1;
    bool exclusive = false;
    std::pair<dev_t, ino_t> id;
    ~FileLock();
};

namespace {

// The locks this process holds. An flock belongs to one opening of a file, so a second open here
// could conflict with our own lock; callers share the first instead. Weak pointers keep the map
// from holding a lock alive.
std::map<std::pair<dev_t, ino_t>, std::weak_ptr<FileLock>>& Locks() {
    static std::map<std::pair<dev_t, ino_t>, std::weak_ptr<FileLock>> locks;
    return locks;
}

QMap<QString, QString>& Connects() {
    static QMap<QString, QString> connects;
    return connects;
}

// Makes the path absolute but does not follow symbolic links, so a file reached through a link has
// a separate entry in Connects().
QString Canonical(const QString& path) {
    const QString c = QFileInfo(path).absoluteFilePath();
    return c;
}

}  // namespace

FileLock::~FileLock() {
    auto& locks = Locks();
    auto it = locks.find(id);
    // The last owner is gone by now, so this lock's own entry has expired. An entry that is still
    // live belongs to another lock on the same file and has to stay.
    if (it != locks.end() && it->second.expired()) locks.erase(it);
    if (fd >= 0) ::close(fd);  // releases the lock
}

// Gives a lock on an existing file, from the map if this process already holds one. It does not
// wait: a conflict returns InUse at once. On failure out is empty.
int AcquireLock(const QString& path, bool exclusive, std::shared_ptr<FileLock>& out) {
    out.reset();
    const QByteArray native = QFile::encodeName(path);
    struct stat sb {};
    if (::stat(native.constData(), &sb) != 0) return Fail(err::FileNotFound, QStringLiteral("could not find file ") + path);
    const std::pair<dev_t, ino_t> id{sb.st_dev, sb.st_ino};
    auto& locks = Locks();
    auto it = locks.find(id);
    if (it != locks.end()) {
        // A lock that is held is shared as it stands, so a request for a shared lock may receive
        // an exclusive one.
        if (auto held = it->second.lock()) {
            if (exclusive && !held->exclusive) {
                if (::flock(held->fd, LOCK_EX | LOCK_NB) != 0)
                    return Fail(err::InUse, QStringLiteral("could not use ") + path + QStringLiteral("; file already in use"));
                held->exclusive = true;
            }
            out = held;
            return err::Ok;
        }
    }
    // Read access is enough for flock. O_CLOEXEC keeps a program started from this process from
    // inheriting the descriptor, which would hold the lock after our own close.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Fail(err::CannotOpen, QStringLiteral("cannot open the file ") + path);
    if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        ::close(fd);
        return Fail(err::InUse, QStringLiteral("could not use ") + path + QStringLiteral("; file already in use"));
    }
    auto lock = std::make_shared<FileLock>();
    lock->fd = fd;
    lock->exclusive = exclusive;
    lock->id = id;
    // Also replaces an expired entry left under the same id.
    locks[id] = lock;
    out = lock;
    return err::Ok;
}

// Stores the string under the path as given, while LastConnect resolves its path first. The two
// meet only if the path passed here is already resolved.
void RememberConnect(const QString& path, const QString& connect) { Connects()[Canonical(path)] = connect; }

QString LastConnect(const QString& path) { return Connects().value(Canonical(FilePath(path))); }

QString PasswordOf(const QString& connect) {
    // The password part comes last and runs to the end, so it may hold ";".
    int at = -1;
    for (int i = connect.indexOf(QLatin1String("pwd="), 0, Qt::CaseInsensitive); i >= 0;
         i = connect.indexOf(QLatin1String("pwd="), i + 1, Qt::CaseInsensitive)) {
        // "pwd=" counts just at the start or after ";" or a space, so the end of a longer word
        // such as "xpwd=" is passed over. The search stops at the first match, which leaves a
        // later "pwd=" as part of the password.
        if (i == 0 || connect[i - 1] == QLatin1Char(';') || connect[i - 1] == QLatin1Char(' ')) {
            at = i;
            break;
        }
    }
    return at < 0 ? QString() : connect.mid(at + 4);
}

// ---- Connections ------------------------------------------------------------

namespace {

// Compares without regard to case or trailing spaces, so "AB" equals "ab  ". Indexes are sorted by
// this order, and a change to it would leave existing ones out of order until they are rebuilt.
// Lengths arrive in bytes.
int CompareText(void*, int n1, const void* p1, int n2, const void* p2) {
    QStringView a(static_cast<const char16_t*>(p1), n1 / 2);
    QStringView b(static_cast<const char16_t*>(p2), n2 / 2);
    while (!a.isEmpty() && a.back() == QLatin1Char(' ')) a.chop(1);
    while (!b.isEmpty() && b.back() == QLatin1Char(' ')) b.chop(1);
    return a.compare(b, Qt::CaseInsensitive);
}

bool PlainHeader(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    // The 16 bytes are the 15 visible characters and the literal's closing zero byte. A shorter
    // file does not match.
    return f.read(16) == QByteArray("SQLite format 3", 16);
}

// A first page that starts with zeros: neither a plain header nor the salt of
// an encrypted file, so the header itself was wiped.
bool ZeroedHeader(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray h = f.read(16);
    // A file with fewer than 16 bytes does not count as wiped.
    return h.size() == 16 && h == QByteArray(16, '\0');
}

}  // namespace

// Asks SQLite for at most one problem, so the first row holds either "ok" or the first fault.
// Failures are reported as Damaged, except for a disk error while the check runs.
int IntegrityCheck(sqlite3* db, bool quick) {
    Statement s;
    if (int e = Prepare(db, quick ? QStringLiteral("PRAGMA quick_check(1)") : QStringLiteral("PRAGMA integrity_check(1)"), s))
        return e == err::Damaged ? e : Fail(err::Damaged, LastErrorMessage());
    const int rc = sqlite3_step(s.st);
    if (rc == SQLITE_ROW) {
        const QString r = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.st, 0)));
        if (r == QLatin1String("ok")) return err::Ok;
        return Fail(err::Damaged, QStringLiteral("damaged database: ") + r);
    }
    const int e = FromSqlite(sqlite3_reset(s.st), db);
    if (e == err::DiskError) return e;
    return Fail(err::Damaged, QStringLiteral("damaged database: ") + LastErrorMessage());
}

// Collects its test queries from the schema first and runs them after that, stopping at the first
// failure. It reads each table in full, so the time grows with the size of the file.
int EveryTreeReads(sqlite3* db) {
    // The quick check passes an empty tree whose root says it is of the
    // other kind (a table page marked as an index page); a count through
    // each table and a seek into each index open their roots as the writes would.
    QStringList counts;
    std::vector<std::pair<QString, QString>> indexes;  // index, its table
    {
        Statement s;
        if (int e = Prepare(db, QStringLiteral("SELECT type, name, tbl_name FROM sqlite_master "
                                               "WHERE type IN ('table', 'index') AND rootpage > 0 ORDER BY rowid"), s))
            return e == err::Damaged ? e : Fail(err::Damaged, LastErrorMessage());
        int rc;
        while ((rc = sqlite3_step(s.st)) == SQLITE_ROW) {
            auto text = [&](int c) { return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.st, c))); };
            const QString name = text(1);
            if (name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive)) continue;  // the engine's own
            // A count may go through a narrower index and never open the
            // table's own root: a first row read opens it.
            if (text(0) == QLatin1String("table"))
                counts << QStringLiteral("SELECT count(*) FROM %1 NOT INDEXED").arg(Quote(name))
                       << QStringLiteral("SELECT 1 FROM %1 NOT INDEXED LIMIT 1").arg(Quote(name));
            else indexes.push_back({name, text(2)});
        }
        if (rc != SQLITE_DONE) return Fail(err::Damaged, QStringLiteral("damaged database: ") + LastErrorMessage());
    }
    // An index is opened by a seek for the lowest value of its first column.
    for (const auto& [index, table] : indexes) {
        Statement s;
        if (Prepare(db, QStringLiteral("PRAGMA index_info(%1)").arg(Quote(index)), s)) continue;
        // Column 1 is the position of the indexed column in its table, and is negative for an
        // expression or the rowid. Those have no column name to put in min(), so such an index is
        // skipped.
        if (sqlite3_step(s.st) != SQLITE_ROW || sqlite3_column_int(s.st, 1) < 0) continue;
        const QString column = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.st, 2)));
        counts << QStringLiteral("SELECT min(%1) FROM %2 INDEXED BY %3").arg(Quote(column), Quote(table), Quote(index));
    }
    for (const QString& sql : counts) {
        Statement s;
        int e = Prepare(db, sql, s);
        // One step is enough, as the aggregates do their whole work in it. An empty table has no
        // row for the LIMIT 1 query; sqlite3_reset then returns SQLITE_OK and e stays Ok.
        if (!e && sqlite3_step(s.st) != SQLITE_ROW) e = FromSqlite(sqlite3_reset(s.st), db);
        if (e == err::DiskError) return e;
        if (e) return Fail(err::Damaged, QStringLiteral("damaged database: ") + LastErrorMessage());
    }
    return err::Ok;
}

// Replaces the legacy collation in the table definitions of an open database. It returns Ok
// without writing when no definition names that collation, so it can be called on files already
// converted.
int ConvertLegacyCollation(sqlite3* db) {
    const QString like = QStringLiteral("%COLLATE ") + QLatin1String(kLegacyCollation) + QLatin1Char('%');
    {
        Statement s;
        if (int e = Prepare(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND sql LIKE ? LIMIT 1"), s))
            return e;
        if (int e = Bind(db, s.st, {like})) return e;
        const int rc = sqlite3_step(s.st);
        if (rc == SQLITE_DONE) return err::Ok;
        if (rc != SQLITE_ROW) return FromSqlite(sqlite3_reset(s.st), db);
    }
    // The declared collation is text in the schema: rewritten in place, then
    // every index is built again in the new order, all in one transaction.
    int version = 0;
    {
        Statement s;
        if (int e = Prepare(db, QStringLiteral("PRAGMA schema_version"), s)) return e;
        if (sqlite3_step(s.st) == SQLITE_ROW) version = sqlite3_column_int(s.st, 0);
    }
    // Takes the write lock at the start, so a file in use by another writer fails here, before
    // anything is changed.
    if (int e = Exec(db, QStringLiteral("BEGIN IMMEDIATE"))) return e;
    int e = Exec(db, QStringLiteral("PRAGMA writable_schema = ON"));
    if (!e)
        e = Exec(db, QStringLiteral("UPDATE sqlite_master SET sql = replace(sql, ?, ?) WHERE type = 'table' AND sql LIKE ?"),
                 {QStringLiteral("COLLATE ") + QLatin1String(kLegacyCollation), QStringLiteral("COLLATE ") + QLatin1String(kCollation), like});
    // Raising the schema version tells other connections that the definitions they have parsed are
    // out of date.
    if (!e) e = Exec(db, QStringLiteral("PRAGMA schema_version = %1").arg(version + 1));
    // This setting belongs to the connection and a ROLLBACK does not undo it, so it is switched
    // off on success and failure alike.
    Exec(db, QStringLiteral("PRAGMA writable_schema = OFF"));
    if (!e) e = Exec(db, QStringLiteral("REINDEX"));
    if (e) {
        // Saved first, because a ROLLBACK that fails would overwrite the message of the real
        // error.
        const QString msg = LastErrorMessage();
        Exec(db, QStringLiteral("ROLLBACK"));
        return Fail(e, msg);
    }
    return Exec(db, QStringLiteral("COMMIT"));
}

// Opens a database and proves that the key reads it before handing it over. The caller owns the
// handle in out; on failure out is null and the handle is already closed. Set encrypted to learn
// whether the key was really needed.
int Connect(const QString& path, const QString& key, bool create, bool readOnly, bool check, sqlite3*& out,
            bool* encrypted, bool salvage) {
    out = nullptr;
    sqlite3* db = nullptr;
    int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    if (create) flags |= SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually supplies a handle even when the open fails. It holds the message, so it
        // is read first, and it still has to be closed.
        const int e = FromSqlite(rc, db);
        sqlite3_close_v2(db);
        return e == err::CannotOpen && !QFileInfo(QFileInfo(path).absolutePath()).isDir()
                   ? Fail(err::InvalidPath, QStringLiteral("not a valid path: ") + path)
                   : e;
    }
    // Lets FromSqlite tell a duplicate from a Null in a key, and a file cut short from other disk
    // errors.
    sqlite3_extended_result_codes(db, 1);
    // Registered before any query, since SQLite cannot compare by a collation that the connection
    // does not know.
    sqlite3_create_collation_v2(db, kLegacyCollation, SQLITE_UTF16_ALIGNED, nullptr, CompareText, nullptr);
    if (!key.isEmpty()) {
        const QByteArray k = key.toUtf8();
        // Must come before the first read or write of a page. A wrong key shows up in the first
        // query below, not here.
        sqlite3_key(db, k.constData(), int(k.size()));
    }
    // Takes the pages the file still has and the table definitions that
    // still read, where a normal open refuses the whole file.
    if (salvage) Exec(db, QStringLiteral("PRAGMA writable_schema = ON"));
    if (create) {
        // Writes the first page now, so that the key is the file's from the start.
        if (int e = Exec(db, QStringLiteral("PRAGMA user_version = 1"))) {
            sqlite3_close_v2(db);
            return e;
        }
    } else {
        // The key must read the first page; a salvage asks no more of the file.
        Statement s;
        int e = Prepare(db, salvage ? QStringLiteral("PRAGMA user_version") : QStringLiteral("SELECT count(*) FROM sqlite_master"), s);
        if (!e && sqlite3_step(s.st) != SQLITE_ROW) e = FromSqlite(sqlite3_reset(s.st), db);
        // Read before the statement is finalized and the connection closed, as either can change
        // or discard the error.
        const int first = sqlite3_errcode(db) & 0xff;
        // Finalized before the closes below; sqlite3_close_v2 would otherwise keep the connection
        // alive until the statement is gone.
        s.reset();
        if (e) {
            sqlite3_close_v2(db);
            if (first == SQLITE_NOTADB) {
                // The first page does not read with this key: a plain file
                // opened with a password opens without it; any other file
                // is taken as protected by another password.
                const bool plain = PlainHeader(path);
                // The second call has no key, so it cannot come back to this line. It sets
                // encrypted to false, which tells the caller that the password was not used.
                if (plain && !key.isEmpty()) return Connect(path, QString(), false, readOnly, check, out, encrypted, salvage);
                if (!plain && ZeroedHeader(path)) return Fail(err::Damaged, QStringLiteral("unreadable header: ") + path);
                if (!plain) return Fail(err::BadPassword, QStringLiteral("not a valid password: ") + path);
            }
            return e;
        }
        if (check) {
            // The page check runs first, and the slower reading of every tree follows only if it
            // passes.
            if (int c = IntegrityCheck(db, true); c || (c = EveryTreeReads(db))) {
                sqlite3_close_v2(db);
                return c;
            }
        }
    }
    // Set after the queries above, so a locked file fails at once while opening; later statements
    // wait up to a second.
    sqlite3_busy_timeout(db, 1000);
    if (encrypted) *encrypted = !key.isEmpty();
    out = db;
    return err::Ok;
}

// ---- Kept connections -------------------------------------------------------

namespace {

// The file as it was when its connection was kept: any change to it since,
// or another file in its place, and the connection is not used again.
struct FileState {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    // In nanoseconds, so that two changes within the same second differ where the file system
    // records them.
    long long mtime = 0;
    bool operator==(const FileState&) const = default;
};

// An idle connection with the settings it was opened with. The list owns db until Unpark hands it
// out.
struct Kept {
    sqlite3* db;
    QString path;
    QString key;
    bool readOnly;
    bool encrypted;
    FileState state;
};

// Closes what is still kept when the program ends.
struct KeptList {
    std::vector<Kept> items;
    ~KeptList() {
        for (Kept& k : items) sqlite3_close_v2(k.db);
    }
};

KeptList& KeptConnections() {
    static KeptList list;
    return list;
}

// Parking a fifth connection closes the one that was parked longest ago.
constexpr size_t kMaxKept = 4;

bool StateOf(const QString& path, FileState& st) {
    struct stat sb {};
    if (::stat(QFile::encodeName(path).constData(), &sb) != 0) return false;
    // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005.
    st = {sb.st_dev, sb.st_ino, sb.st_size, (long long)sb.st_mtim.tv_sec * 1000000000LL + sb.st_mtim.tv_nsec};
    return true;
}

}  // namespace

// Takes over db in every case, by keeping it or closing it, so the caller must not use the handle
// afterwards. An open transaction or an unfinished statement rules out keeping it.
void Park(sqlite3* db, const QString& path, const QString& key, bool readOnly, bool encrypted) {
    FileState state;
    // Only an idle connection on a file that is still there is kept.
    if (!sqlite3_get_autocommit(db) || sqlite3_next_stmt(db, nullptr) || !StateOf(path, state)) {
        sqlite3_close_v2(db);
        return;
    }
    sqlite3_db_release_memory(db);  // no cached page survives: the next use reads the file
    auto& items = KeptConnections().items;
    // The newest goes to the front, so the back holds the oldest. The state was read just above,
    // so changes this connection made earlier do not count against it.
    items.insert(items.begin(), Kept{db, path, key, readOnly, encrypted, state});
    while (items.size() > kMaxKept) {
        sqlite3_close_v2(items.back().db);
        items.pop_back();
    }
}

// Returns a kept connection that matches in path, key and mode, or null when a fresh open is
// needed. The caller owns the result. Each call also sweeps the whole list and closes connections
// whose file has changed.
sqlite3* Unpark(const QString& path, const QString& key, bool readOnly, bool& encrypted) {
    auto& items = KeptConnections().items;
    sqlite3* found = nullptr;
    for (auto it = items.begin(); it != items.end();) {
        FileState now;
        if (!StateOf(it->path, now) || !(now == it->state)) {  // changed, replaced or deleted
            sqlite3_close_v2(it->db);
            it = items.erase(it);
            continue;
        }
        // The key has to match as well, so a connection opened with one password is not given out
        // for another. With several matches the most recently parked wins and the rest stay.
        if (!found && it->path == path && it->key == key && it->readOnly == readOnly) {
            found = it->db;
            encrypted = it->encrypted;
            // Out of the list before it is returned, so two callers do not share it. erase yields
            // the next position, which is why the loop continues without advancing.
            it = items.erase(it);
            continue;
        }
        ++it;
    }
    // Checked as a fresh open would be; a failure is left to a fresh open to tell.
    if (found && (IntegrityCheck(found, true) != err::Ok || EveryTreeReads(found) != err::Ok)) {
        sqlite3_close_v2(found);
        found = nullptr;
    }
    return found;
}

}  // namespace cadrix::dao
