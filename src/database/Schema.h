// The tables of the sensor database: fields and indexes in creation order.
#pragma once
#include "platform/dao/Dao.h"

#include <vector>

namespace cadrix {

struct DefinizioneTabella {
    QString Nome;
    std::vector<dao::Field> Campi;
    std::vector<dao::Index> Indici;
};

// The 22 tables of the sensor database, in the order they are created.
const std::vector<DefinizioneTabella>& SchemaSensori();

// The tables of the ECU look-up: ECU and AIDED_PROCEDURE, as in SchemaSensori.
const std::vector<DefinizioneTabella>& SchemaCentraline();

}  // namespace cadrix
