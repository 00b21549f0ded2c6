// The diagnostics page with the sample diagnostic database, so that its
// CALIBRAZIONE panel opens; the image's diagnostic records set by the test
// (the rest of 481..928 zero).
#pragma once
#include "BancoDiagnostica.h"

#include "base/Conversioni.h"
#include "calibration/ImmagineMappa.h"
#include "calibration/Stato.h"
#include "campione/CampioneDiagnosi.h"
#include "diagnostics/Stato.h"
#include "diagnostics/TabellaCodici.h"
#include "pages/diagnostics/Stato.h"
#include "support/models/RecordImmagine.h"

#include <map>

namespace cadrix::test {

class BancoCalibrazione : public BancoDiagnostica {
protected:
    void SetUp() override {
        BancoDiagnostica::SetUp();
        if (HasFatalFailure()) return;
        QString perche;
        ASSERT_GT(DiagnosiCampione(&perche), 0)
            << perche.toStdString();
    }

    // The ECU linked with one stored fault, the image's diagnostic area zero
    // but for `righe`, the page open and its reads done.
    Diagnostica* Pagina(const std::map<int, int>& righe = {}) {
        if (!Centralina("VLA", {Guasto(0x1105, 0x20)})) return nullptr;
        QByteArray b = Mappa();
        for (int n = 481; n <= 928 && n * 8 <= b.size(); ++n) {
            const QString v = ConvertoNumeroInTestoRecord(righe.count(n) ? righe.at(n) : 0);
            b.replace((n - 1) * 8, 6, v.toLatin1());
        }
        QFile f(PercorsoImmagineMappa());
        if (!f.open(QIODevice::WriteOnly) || f.write(b) != b.size()) return nullptr;
        f.close();
        Diagnostica* p = Apro();
        if (!p || !Libera()) return nullptr;
        return p;
    }
    // The same, with the calibration panel open.
    Diagnostica* Pannello(const std::map<int, int>& righe = {}) {
        Diagnostica* p = Pagina(righe);
        if (!p || !p->Calibrazione.Enabled()) return nullptr;
        p->Calibrazione.Click();
        return p;
    }

    QByteArray Mappa() const {
        QFile f(PercorsoImmagineMappa());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The records (number -> text) that differ from `prima`.
    std::map<int, QString> Cambiati(const QByteArray& prima) const { return RecordCambiati(prima, Mappa()); }

    static int32_t Riga(Diagnostica* p, const char* codice) {
        for (int32_t r = 0; r < p->CalibraErrori.ListCount(); ++r)
            if (p->CalibraErrori.List(r).startsWith(QLatin1String(codice))) return r;
        return -1;
    }
    // The installer ticks or clears a row.
    static void Spunto(Diagnostica* p, const char* codice, bool on) {
        const int32_t r = Riga(p, codice);
        ASSERT_GE(r, 0) << codice;
        p->CalibraErrori.SetSelected(r, on);
    }
    static bool Spuntato(Diagnostica* p, const char* codice) { return p->CalibraErrori.Selected(Riga(p, codice)); }
    static RecordCodiceDiagnosi& C(const char* codice) {
        return TabellaCodiciDiagnosi[size_t(IndiceCodice(QLatin1String(codice)))];
    }
    static RecordParametroAggiuntivo& A(int n) { return TabellaParametriAggiuntivi[size_t(n)]; }
    // The first table entry the installation does not have; -1 when all are present.
    static int PrimoAssente() {
        for (int k = 0; k < kCodiciDiagnosi; ++k)
            if (!TabellaCodiciDiagnosi[size_t(k)].Presente) return k;
        return -1;
    }
};

}  // namespace cadrix::test
