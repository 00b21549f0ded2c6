/*
 * Holds a calibration run's sample rows as finished text in Automappatura.RigheLog and appends
 * them to the log in blocks. UltimaRigaLog, the index of the last filled slot or -1 for none, ties
 * the functions together. A row goes in with its two error fields blank, is then completed or
 * dropped, and leaves with its block under one stage number.
 */
#include "pages/autocal/LogAutomappatura.h"

#include "pages/autocal/Stato.h"
#include "base/Stato.h"
#include "calibration/Stato.h"
#include "calibration/CalibrazioneGas.h"
#include "livedata/Canali.h"
#include "livedata/Stato.h"
#include "platform/basic/Basic.h"

#include <QDir>
#include <QFile>

namespace cadrix {

namespace {

QString cella(int canale) { return CellaCanale(canale).value_or(QString()); }

}  // namespace

QString PercorsoLogAutomappatura() { return CartellaApplicazione + QStringLiteral("/AUTOMAPPATURA.TXT"); }

void AzzeroLogAutomappatura() {
    Automappatura.UltimaRigaLog = -1;
    const QString p = PercorsoLogAutomappatura();
    if (QFile::exists(p)) QFile::remove(p);
}

bool AccodoRigaLogAutomappatura(double x) {
    MacchinaAutomappatura& a = Automappatura;
    const ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    const QString f4 = QStringLiteral("#0.0000");
    const QString campi[] = {
        basic::Format(TempoCampione, QStringLiteral("#0.00")),
        basic::Format(AbilitazioneIniettori.Maschera, QStringLiteral("#0")),
        cella(7),
        cella(8),
        basic::Format(a.TONObiettivo, FormatoCanale(7)),
        cella(1),
        basic::Format(a.MAPBenzina, FormatoCanale(1)),
        basic::Format(a.TONBenzina, FormatoCanale(7)),
        basic::Format(g.M.Valore, f4),
        basic::Format(g.Q.Valore, f4),
        basic::Format(g.C1.Valore, f4),
        basic::Format(g.C2.Valore, f4),
        basic::Format(a.DeltaVE, QStringLiteral("#0.000")),
        cella(4),
        cella(14),
        basic::Format(x, FormatoCanale(7)),
    };
    QString riga;
    for (const QString& c : campi) riga += c + QLatin1Char(';');
    // The 16 fields end in one separator apiece; this extra one makes two blank error fields, so
    // with the stage number in front a row has the header's 19 columns.
    riga += QLatin1Char(';');
    // The index stops at the last slot: with 20 slots it runs from -1 to 19, and a further row
    // replaces slot 19 instead of passing the array's end.
    if (a.UltimaRigaLog < int16_t(a.RigheLog.size()) - 1) ++a.UltimaRigaLog;
    a.RigheLog[size_t(a.UltimaRigaLog)] = riga;
    return a.UltimaRigaLog >= int16_t(a.RigheLog.size()) - 1;
}

void CompletoRigaLogAutomappatura(double reale, double applicato) {
    MacchinaAutomappatura& a = Automappatura;
    if (a.UltimaRigaLog < 0) return;
    QString& riga = a.RigheLog[size_t(a.UltimaRigaLog)];
    // Removes the extra separator so that the errors fill the two blank fields; 0.034 is written
    // as 3. Complete a row once, as this expects the separator at its end.
    riga.chop(1);
    riga += basic::Format(reale * 100, QStringLiteral("#0")) + QLatin1Char(';') +
            basic::Format(applicato * 100, QStringLiteral("#0"));
}

void ScartoRigaLogAutomappatura() {
    MacchinaAutomappatura& a = Automappatura;
    if (a.UltimaRigaLog >= 0) --a.UltimaRigaLog;
}

bool ScrivoLogAutomappatura(uint8_t fase, QString* perche) {
    MacchinaAutomappatura& a = Automappatura;
    if (a.UltimaRigaLog < 0) return true;
    QFile f(PercorsoLogAutomappatura());
    // Asked before the open, because opening for append creates a missing file and the header
    // would then be left out.
    const bool nuovo = !f.exists();
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) {
        if (perche) *perche = f.errorString();
        return false;
    }
    QByteArray testo;
    if (nuovo)
        testo += "FASE;Tempo;Stato inj;TONInjB ist;TONInjG ist;TON obiettivo;MAP ist;"
                 "MAP Benzina;TONInjB Benzina;M;Q;C1;C2;DeltaVE;Lambda1;Qb;TONInjB_QB;"
                 "ErrMedio reale;ErrMedio appl.\r\n";
    const QString n = basic::Format(fase, QStringLiteral("#0"));
    for (int16_t i = 0; i <= a.UltimaRigaLog; ++i)
        testo += (n + QLatin1Char(';') + a.RigheLog[size_t(i)]).toLatin1() + "\r\n";
    const bool ok = f.write(testo) == testo.size() && f.flush();
    if (!ok && perche) *perche = f.errorString();
    f.close();
    if (ok) a.UltimaRigaLog = -1;
    return ok;
}

}  // namespace cadrix
