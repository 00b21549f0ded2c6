// The benches of the pages opened from the main menu on the test ECU: what
// the start-up sets (the ECU table, the models' descriptors, the channel
// table, no ECU family yet), the main window shown with the main menu, and
// the working image as the memory read leaves it.
#pragma once
#include "support/app/Banco.h"
#include "support/base/RispostaMsgBox.h"
#include "support/link/TabellaCentraline.h"

#include "base/Conversioni.h"
#include "base/Stato.h"
#include "base/TabellaCanali.h"
#include "calibration/Descrittori.h"
#include "calibration/ImmagineMappa.h"
#include "calibration/Stato.h"
#include "ecusim/Ecu.h"
#include "ecusim/LiveData.h"
#include "link/Gestori.h"
#include "link/Stato.h"
#include "platform/forms/Keys.h"
#include "shell/SceltaOpzioni.h"
#include "shell/SeqFasato.h"
#include "shell/TastiMenu.h"

#include <QFile>
#include <QStringList>
#include <deque>
#include <initializer_list>
#include <memory>
#include <vector>

namespace cadrix::test {

// The start-up's tables with the ECU table of `centraline` (the NRK edition
// with `nrk`), then the main window shown with the main menu.
inline void PreparoPagine(const std::vector<Riga>& centraline, bool nrk = false) {
    CreoTabellaCentraline(centraline);
    ImpostoDescrittoriModelli();
    CostruiscoTabellaCanali();
    AzzeroFamigliaCentralina();
    if (nrk) FlagEdizione.EdizioneNRK = true;
    FormMDISeqF().Show();
    CaricoMenuPrincipale();
}

// The working image as the memory read leaves it: records 1 to `record` of
// the ECU's memory, as signed numbers unless `senzaSegno`.
inline void ScrivoImmagineLetta(ecusim::Ecu& ecu, int record, bool senzaSegno = false) {
    QByteArray righe;
    for (int n = 1; n <= record; ++n) {
        const uint16_t w = ecu.memory().word(0xE0000 + 2 * uint32_t(n - 1));
        righe += RigaImmagineMappa(senzaSegno ? double(w) : ConvertoInteroConSegno(w));
    }
    QFile f(PercorsoImmagineMappa());
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(righe);
    f.close();
    ImmagineLetta = true;
}

// The ECU row of the deformation page's benches: both probes, the deformation.
inline std::vector<Riga> CentralinaDeformazione() {
    return {RigaDi(QStringLiteral("VLA"), {{QStringLiteral("Lambda1"), true},
                                           {QStringLiteral("Lambda2"), true},
                                           {QStringLiteral("DefLambda"), true}})};
}

class BancoPagina : public Banco {
protected:
    // The tuning function chosen until the link is up and idle; then the
    // image of records 1 to `record` as read. False without the link.
    bool CollegoConImmagine(int record, bool senzaSegno = false) {
        ScelgoFunzione(kMessaPunto);
        for (int i = 0; i < 30 && !(CollegamentoAttivo && PossoInviare && CodiceAtteso == -1); ++i) Scorro(1);
        const bool su = CollegamentoAttivo;
        ScrivoImmagineLetta(ecu, record, senzaSegno);
        return su;
    }

    // F5 (the changeover) pressed on `pagina` once for each Shift state of
    // `maiuscole`, then six ticks: the requests since the last call.
    template <class P>
    std::vector<QByteArray> F5(P& pagina, std::initializer_list<int16_t> maiuscole) {
        for (int16_t m : maiuscole) {
            int16_t k = forms::vbKeyF1 + 4;
            pagina.KeyDown(k, m);
        }
        Scorro(6);
        return Richieste();
    }

    std::shared_ptr<ecusim::Engine> motore;
    RispostaMsgBox box{forms::vbCancel};  // the program's message box
    std::deque<int16_t>& risposte = box.risposte;
    QStringList& domande = box.testi;
};

}  // namespace cadrix::test
