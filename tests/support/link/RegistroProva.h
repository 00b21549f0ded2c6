// The registration a fresh program folder runs in the test binaries below the
// pages: the link's seams emptied, a main window of the tests' own
// (PrincipaleProva) built when the link asks for one, then the given modules
// registered as the program registers them (RegistroModuli), lowest first.
#pragma once
#include <initializer_list>

namespace cadrix::test {

// A module registered twice fails the test (Doppioni).
void RegistroDiProva(std::initializer_list<void (*)()> moduli = {});

}  // namespace cadrix::test
