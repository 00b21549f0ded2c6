// Records every text the program reads from a shipped language file, for the
// check that each one stands in its section of every language
// (scripts/check-lingua, run by ctest after the tests).
#pragma once

namespace cadrix::test {

// From then on, each lookup in a language file that is still the shipped copy
// goes to <CADRIX_LETTURE_LINGUA_DIR>/<process id>.txt as "LSR|DSR<TAB>SECTION<TAB>KEY",
// once per process. Nothing is recorded when that folder does not exist.
void RegistroLettureLingua();

}  // namespace cadrix::test
