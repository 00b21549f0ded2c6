/*
 * Holds the definition of one table as static data, built at the first call and shared by
 * reference afterwards.
 */
#include "database/SchemaEOBD.h"

namespace cadrix {

const DefinizioneTabella& SchemaService01() {
    using dao::FieldType;
    // As a unique Byte key, PID allows 256 rows at most, 0 to 255.
    static const DefinizioneTabella t{
        QStringLiteral("SERVICE01"),
        {{QStringLiteral("PID"), FieldType::Byte, 0},
         {QStringLiteral("PID_Hex"), FieldType::Text, 2},
         {QStringLiteral("Descrizione"), FieldType::Text, 50},
         {QStringLiteral("Gestito"), FieldType::Boolean, 0},
         {QStringLiteral("VerSWMinima"), FieldType::Integer, 0},
         {QStringLiteral("ReqDefault"), FieldType::Boolean, 0}},
        {{QStringLiteral("PID"), {QStringLiteral("PID")}, true, true}}};
    return t;
}

}  // namespace cadrix
