// The diagnostics page with the sample diagnostic database, so that its
// CALIBRAZIONE panel opens; the image's diagnostic records set by the test
// (the rest of 481..928 zero); the message box answered Yes, No, Cancel or
// closed.
#pragma once
#include "BancoDiagnostica.h"

#include "base/Conversioni.h"
#include "calibration/ImmagineMappa.h"
#include "calibration/Stato.h"
#include "campione/CampioneDiagnosi.h"
#include "diagnostics/Stato.h"
#include "diagnostics/TabellaCodici.h"
#include "pages/diagnostics/Stato.h"

#include <map>

namespace cadrix::test {

class BancoCalibrazione : public BancoDiagnostica {
protected:
    static constexpr int16_t kChiusa = 99;  // the box closed without a button

    void SetUp() override {
        BancoDiagnostica::SetUp();
        if (HasFatalFailure()) return;
        QString perche;
        ASSERT_GT(campione::CreoDatabaseDiagnosiCampione(QStringLiteral(CADRIX_DATI_DIR "/CAMPIONE_DIAGNOSI"),
                                                         CartellaApplicazione, NomeDatabaseDiagnosi, &perche),
                  0)
            << perche.toStdString();
        forms::SetModalHook([this](forms::Form& f) {
            if (f.Name() != QLatin1String("MsgBox1")) {
                forms::Unload(f);
                return;
            }
            auto& box = static_cast<MsgBox1&>(f);
            domande << box.Segnalazione.Caption();
            const int16_t i = risposta == forms::vbYes ? 0 : risposta == forms::vbNo ? 1 : 2;
            if (risposta == kChiusa) forms::Unload(f);
            else if (box.TastoSiNoAnnulla[0].Visible()) box.TastoSiNoAnnulla[i].Click();
            else if (box.TastoSiNo[0].Visible() && i < 2) box.TastoSiNo[i].Click();
            else forms::Unload(f);
        });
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
    std::map<int, QString> Cambiati(const QByteArray& prima) const {
        std::map<int, QString> d;
        const QByteArray dopo = Mappa();
        EXPECT_EQ(dopo.size(), prima.size());
        for (int i = 0; i + 8 <= dopo.size(); i += 8)
            if (dopo.mid(i, 8) != prima.mid(i, 8)) d[i / 8 + 1] = QString::fromLatin1(dopo.mid(i, 6));
        return d;
    }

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
};

}  // namespace cadrix::test
