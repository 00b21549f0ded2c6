// Linked whole into the test binaries of the link and the models: a fresh
// program folder empties the link's seams and registers no module.
#include "support/base/ProgramFolder.h"
#include "support/link/RegistroProva.h"

namespace {

const bool installata = [] {
    cadrix::test::RegistrazioneCartella() = [] { cadrix::test::RegistroDiProva(); };
    return true;
}();

}  // namespace
