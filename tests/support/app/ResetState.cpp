// The shared-state resets of every subsystem, run by each fresh program folder.
#include "support/app/ProgramFolder.h"

#include "base/Stato.h"
#include "link/ParametriCollegamento.h"
#include "link/Stato.h"
#include "livedata/Stato.h"
#include "obd/Stato.h"
#include "replies/Stato.h"

namespace cadrix::test {
namespace {

std::vector<void (*)()>& extraResets() {
    static std::vector<void (*)()> r;
    return r;
}

}  // namespace

bool AddStateReset(void (*reset)()) {
    extraResets().push_back(reset);
    return true;
}

void ResetAllState() {
    AzzeroStatoApplicazione();
    AzzeroStatoCollegamento();
    ParametriCollegamento = {};
    DatiLive_ = {};
    OBD_ = {};
    ListaCanali = {};
    RichiestaCommutazione = -1;
    // Further subsystems: one call each here.
    for (auto r : extraResets()) r();
}

}  // namespace cadrix::test
