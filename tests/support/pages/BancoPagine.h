// The pages' bench below the shell: a fresh program folder with the given
// modules registered, the program clock on a fake, the tests' own main window
// (PrincipaleProva) shown, and the services a page calls filled by the bench:
// a fresh instance kept (TengoNuovaIstanza, and TengoIstanza, RilascioIstanza
// behind it), the page placed over the main window above its message box
// (PosizionoPagina), a plain background (ImpostoSfondo), the page closed and
// the menu asked back (ChiudoPagina, CaricoMenuPrincipale: counted in
// `menuAperto`). The standard message box is recorded and answered with
// `risposta`, the program's own recorded and closed (`messaggi`).
#pragma once
#include "support/EventLoop.h"
#include "support/FakeClock.h"
#include "support/base/ProgramFolder.h"
#include "support/base/MessaggioMostrato.h"
#include "support/base/RispostaMsgBox.h"
#include "support/link/PrincipaleProva.h"

#include "platform/forms/Form.h"
#include "platform/forms/MsgBox.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QString>
#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

namespace cadrix::test {

class BancoPagine : public ::testing::Test {
protected:
    // `moduli`: the page folders' registrations, as the program runs them.
    explicit BancoPagine(std::initializer_list<void (*)()> moduli);
    ~BancoPagine() override;

    // The main window.
    PrincipaleProva& m();
    // The loaded window by name, or nullptr.
    static forms::Form* aperta(const char* nome) { return forms::FindForm(QLatin1String(nome)); }
    // The kept instance of that window (any case), or nullptr.
    forms::Form* tenuta(const QString& nome) const;
    // Opens the window by its registered name, as the menu does.
    void AproFinestra(const QString& nome);

    ProgramFolder folder;
    FakeClock clock{QDateTime(QDate(2026, 12, 15), QTime(10, 0, 0))};
    std::vector<MessaggioMostrato> messaggi;
    int16_t risposta = forms::vbOK;  // the standard message box's answer
    bool menuAperto = false;         // the menu asked back and not taken down since
    int chiusure = 0;                // ChiudoPagina calls

private:
    std::map<QString, std::unique_ptr<forms::Form>> istanze_;
    std::unique_ptr<RispostaMsgBox> programma_;
};

}  // namespace cadrix::test
