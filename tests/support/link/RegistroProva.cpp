/*
 * Empties the link's registries, runs the given registrations between a start and an end call, and
 * keeps the main window that the link has built on request.
 */
#include "support/link/RegistroProva.h"

#include "support/link/PrincipaleProva.h"

#include "link/Gestori.h"
#include "link/Registro.h"
#include "link/Servizi.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>

namespace cadrix::test {

namespace {

// Gone with the application, before the statics.
std::unique_ptr<PrincipaleProva>& principale() {
    static std::unique_ptr<PrincipaleProva> p;
    static const bool azzerata = [] {
        qAddPostRoutine([] { p.reset(); });
        return true;
    }();
    (void)azzerata;
    return p;
}

}  // namespace

void RegistroDiProva(std::initializer_list<void (*)()> moduli) {
    // Without this, CreoPrincipale would construct the new window before its assignment destroyed
    // the old one, whose destructor would then clear the new window's ImpostoPrincipale.
    principale().reset();
    Servizi() = RecordServizi{};
    Gestori() = TabellaGestori{};
    AzzeroRegistroFinestre();
    InizioRegistrazione();
    Servizi().CreoPrincipale = [] { principale() = std::make_unique<PrincipaleProva>(); };
    for (void (*m)() : moduli) m();
    FineRegistrazione();
    EXPECT_TRUE(Doppioni().isEmpty()) << "registered twice: " << Doppioni().join(QStringLiteral("; ")).toStdString();
}

}  // namespace cadrix::test
