// Linked whole into the test binaries of the pages, the shell and the program:
// a fresh program folder registers the whole program, no entry twice.
#include "support/base/ProgramFolder.h"

#include "app/Registrazione.h"
#include "link/Registro.h"

#include <gtest/gtest.h>

namespace {

const bool installata = [] {
    cadrix::test::RegistrazioneCartella() = [] {
        cadrix::RegistroModuli();
        EXPECT_TRUE(cadrix::Doppioni().isEmpty())
            << "registered twice: " << cadrix::Doppioni().join(QStringLiteral("; ")).toStdString();
    };
    return true;
}();

}  // namespace
