// A demonstration set for trying the programming pages on the test ECU:
// calibrations under USER_MAPS/LPG/DEMO, software images and variator
// software under SOFTWARE, loaders under CARICATORE and their entries in the
// products INI. Written from the file formats themselves, not by the program.
#pragma once

#include <QByteArray>
#include <QString>

namespace cadrix::ecusim {

struct SampleEcu;

// The calibration memory 0xE0000-0xE1F3F (8000 bytes) a started test ECU of
// `sample` holds: the sample fill with the installation, sensors, lambda,
// transients, deformation, changeover, VSR and RPM-signal records over it.
// The guided session's start calibrations carry it.
QByteArray SampleCalibrationMemory(const SampleEcu& sample);

// Writes the set into `folder` (existing files are kept); `productsIni` is the
// edition's products INI name. False with the reason on a write failure.
bool WriteDemoFiles(const QString& folder, const QString& productsIni, QString* why);

}  // namespace cadrix::ecusim
