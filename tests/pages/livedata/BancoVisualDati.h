// The live-data window on the offscreen platform: the window bench
// (support/app/Banco.h) with a new settings file, the link parameters, the
// channel table, the main window shown maximised and charts on the recording
// renderer; and, for the runs against the test ECU, the ECU with its live
// data on the in-process line at COM1 and the main menu driving the link.
#pragma once
#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "base/Impostazioni.h"
#include "base/Ini.h"
#include "base/MsgBox1.h"
#include "base/TabellaCanali.h"
#include "ecusim/Ecu.h"
#include "ecusim/Line.h"
#include "ecusim/LiveData.h"
#include "link/ParametriCollegamento.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "livedata/Stato.h"
#include "pages/livedata/VisualDati.h"
#include "platform/forms/Chart.h"
#include "platform/serial/InProcessLine.h"
#include "platform/system/Clock.h"
#include "replies/Stato.h"
#include "shell/MDISeqF.h"
#include "shell/Stato.h"
#include "support/app/Banco.h"

namespace cadrix::test {

class BancoVisualDati : public BancoFinestra {
protected:
    explicit BancoVisualDati(const QString& edizione = QString());
    ~BancoVisualDati() override;
    void TearDown() override;

    // The window opened as the menu opens it; nullptr when it did not open.
    VisualDati* Apro();
    VisualDati& v() { return *FinestraVisualDati(); }
    forms::RecordingChartRenderer& Registro() { return *forms::RecordingOf(v().GraficoDati); }
    // A settings key.
    QString Ini(const char* sezione, const QString& chiave) {
        return LeggoIni(IniImpostazioni(), QLatin1String(sezione), chiave, QStringLiteral("<none>"));
    }
    void ScrivoImpostazione(const char* sezione, const QString& chiave, const QString& valore) {
        ScrivoIni(IniImpostazioni(), QLatin1String(sezione), chiave, valore);
    }
    // The services of the cyclic list as hex strings, up to the first blank slot.
    std::vector<QByteArray> Ciclica() const {
        std::vector<QByteArray> r;
        for (const QByteArray& t : ListaCiclica.Trame) {
            if (t.isEmpty()) break;
            r.push_back(t.mid(3, t.size() - 4).toHex().toUpper());
        }
        return r;
    }

    forms::RecordingCharts grafici;

private:
    void chiudoFinestra();
};

// A 43-byte record of the window's list with the given rpm, stamp (ms) and
// changeover state (LSB first, the layout of the live record).
QByteArray RecordA1(int giri, int timbro, int commutatore = 0, int tempB = 500);

// The window against the test ECU on the in-process line.
class BancoLinea : public BancoVisualDati {
protected:
    explicit BancoLinea(const QString& edizione = QString());
    ~BancoLinea() override;

    // The link up from the main menu's DIAGNOSTICA function, then option 2.
    bool AproDalMenu();
    // `volte` ticks of the send timer, each followed by the ECU's answer.
    void Scorro(int volte);
    bool Invio();
    bool TimeOut();
    // The requests the ECU got since the last call, as hex strings.
    std::vector<QByteArray> Richieste();

    RispostaMsgBox box{RispostaMsgBox::kChiusa};  // every window closed
    std::shared_ptr<InProcessLine> linea = std::make_shared<InProcessLine>();
    ecusim::PairLine coppia{linea};
    ecusim::Ecu ecu{coppia};
    std::shared_ptr<ecusim::Engine> motore;
    size_t lette_ = 0;
};

}  // namespace cadrix::test
