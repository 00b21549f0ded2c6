// What the sensor-database look-ups of the page services share: one open and
// close of the database around each look-up, and the tests on field values.
#pragma once
#include "base/Database.h"
#include "base/Stato.h"
#include "database/DatabaseSensori.h"
#include "database/Stato.h"

#include <QVariant>

namespace cadrix {

// Opens the sensor database for one look-up and closes every recordset and
// the database when it goes out of scope, whatever the open gave.
class SessioneSensori {
public:
    SessioneSensori() : aperto_(AproDatabaseSensori(CartellaApplicazione, NomeDatabaseSensori)) {}
    ~SessioneSensori() { ChiudoDatabaseSensori(); }
    SessioneSensori(const SessioneSensori&) = delete;
    SessioneSensori& operator=(const SessioneSensori&) = delete;
    bool Aperto() const { return aperto_ && DatabaseSensori.IsOpen(); }

private:
    bool aperto_;
};

// A value that reads as a number (a Null, a missing field or a text that is
// not a number does not).
inline bool Numerico(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return false;
    bool ok = false;
    v.toDouble(&ok);
    return ok;
}

inline double Numero(const QVariant& v) { return v.toDouble(); }

// A Yes/No value: true when it holds a number other than 0.
inline bool Vero(const QVariant& v) { return Numerico(v) && v.toDouble() != 0; }

}  // namespace cadrix
