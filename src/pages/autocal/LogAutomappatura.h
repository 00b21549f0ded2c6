// The automatic calibration's log AUTOMAPPATURA.TXT in the program folder:
// one semicolon-separated line per regulation sample, buffered 20 at a time.
#pragma once
#include <QString>
#include <cstdint>

namespace cadrix {

QString PercorsoLogAutomappatura();
// Start of a run: the buffer emptied, an old file deleted.
void AzzeroLogAutomappatura();
// Buffers a sample line for the QB-derived petrol time x; true when the
// buffer now holds 20 lines.
bool AccodoRigaLogAutomappatura(double x);
// The last buffered line closes a window: its two error fields (x 100, "#0").
void CompletoRigaLogAutomappatura(double erroreReale, double erroreApplicato);
// Drops the last buffered line (a window that did not close after all).
void ScartoRigaLogAutomappatura();
// Writes the buffer with the stage number (the header first on a new file)
// and empties it. False when the file could not be written (the buffer stays),
// with the reason in `perche` when given.
bool ScrivoLogAutomappatura(uint8_t fase, QString* perche = nullptr);

}  // namespace cadrix
