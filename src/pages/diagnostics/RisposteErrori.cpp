// RicevoStatoErrore (0x57): a trouble code's status and freeze frame, shown
// for the first code and appended to the report for each; the next code is
// asked while the report is on. RicevoCancellazioneErrori (0x54): the codes
// cleared, alone or as the end of "Bloc Diag".
#include "pages/diagnostics/Diagnostica.h"

#include "base/Conversioni.h"
#include "base/File.h"
#include "base/Lingua.h"
#include "base/Stato.h"
#include "diagnostics/Diagnosi.h"
#include "diagnostics/ElencoErrori.h"
#include "link/Coda.h"
#include "link/ParametriCollegamento.h"
#include "link/Principale.h"
#include "link/Stato.h"
#include "pages/diagnostics/Registrazione.h"
#include "pages/diagnostics/Stato.h"
#include "platform/forms/Label.h"
#include "platform/forms/Units.h"
#include "platform/system/Paths.h"
#include "platform/system/Testo1252.h"
#include "replies/Passi.h"
#include "replies/RispostaNegativa.h"
#include "replies/Stato.h"

namespace cadrix {

using namespace risposte;

namespace {


const QString kCrLf = QStringLiteral("\r\n");

const TestiSezione diagnosi(QString::fromLatin1(kFinestraDiagnostica), QString::fromLatin1(kTestiDiagnosi));

template <class F>
void conPagina(F f) {
    if (Diagnostica* p = PaginaDiagnosi()) f(*p);
}

void segnalazione1(const QString& testo) {
    conPagina([&](Diagnostica& p) { p.Segnalazione1.SetCaption(testo); });
}

// The read is over: the page usable, the report's path shown when it was
// written; a grid with fault rows takes the focus (the row's fault is shown
// already: the focus asks nothing again).
void elencoFinito(bool conPercorso) {
    CodiceAtteso = -1;
    SequenzaLettura.Indice = -1;
    Abilito(kFinestraDiagnostica);
    ImpostoPuntatore(forms::vbDefault);
    if (conPercorso)
        segnalazione1(diagnosi(QStringLiteral("SEGNALAZIONE1.6")).trimmed() + QLatin1Char(' ') +
                      PercorsoRapportoDiagnosi());
    conPagina([](Diagnostica& p) {
        if (p.MappaErrori.Rows() <= p.MappaErrori.FixedRows()) return;
        SelezioneAutomatica = true;
        p.MappaErrori.SetFocus();
        SelezioneAutomatica = false;
    });
    PossoInviare = true;
}

// Appends the block whole or not at all; false when the report does not
// exist or cannot take it (its content is then as it was).
bool accodoBlocco(const QStringList& righe) {
    const QString percorso = system::ResolvePath(PercorsoRapportoDiagnosi());
    if (!VerificoEsistenzaFile(percorso)) return false;
    return system::WriteLinesWindows1252(percorso, righe, true);
}

}  // namespace

void RicevoStatoErrore(const Risposta& risposta) {
    const int16_t c = CodiceAtteso;
    if (c != codice::StatoErroreDiagnostica && c != codice::RapportoDiagnostica) return;
    if (risposta.Lunghezza() < 14) {
        // A reply too short for its freeze frame ends the read as a refused
        // request would, so that the time-out does not read the list again.
        AbbandonoRichiesta(0x17, Testo("ERRORI", "ERR.0"));
        return;
    }
    Fermo();
    const QString codice = TestoCodiceErrore(risposta.Byte(3), risposta.Byte(4));
    const QString contesto = ContestoErrore(risposta);
    const QString guida = LeggoDescrizioneErrore(codice, risposta.Byte(5));
    if (IndiceErroreCorrente == 0) {
        const QString testa = QStringLiteral("- ") + codice + QStringLiteral(" -") + kCrLf;
        conPagina([&](Diagnostica& p) { p.MostroTestiErrore(testa + contesto, testa + guida); });
    }
    if (!RapportoDiagnosiAttivo) {
        elencoFinito(false);
        return;
    }
    const int indice = IndiceErroreCorrente;
    if (indice < 0 || indice >= kVociElencoErrori) {
        elencoFinito(true);
        return;
    }
    TestiErroreCorrente = LeggoTestiErrore(ElencoErrori[size_t(indice)]);
    if (!accodoBlocco(BloccoRapporto(ElencoErrori[size_t(indice)].Codice, guida, contesto))) {
        // The report stays as it was: no block half written, no further code.
        RapportoDiagnosiAttivo = false;
        segnalazione1(diagnosi(QStringLiteral("ERRORESALVATAGGIO")));
        elencoFinito(false);
        return;
    }
    if (IndiceErroreCorrente < kVociElencoErrori - 1) {
        ++IndiceErroreCorrente;
        const QString prossimo = ElencoErrori[size_t(IndiceErroreCorrente)].Codice.trimmed();
        if (!prossimo.isEmpty()) {
            const QByteArray s = QByteArray(1, '\x17') + Numero(ConvertoCodiceDTC(prossimo), 2, true);
            Invio(s, ParametriCollegamento.Tempo_TP);
            return;
        }
    }
    elencoFinito(true);
}

void RicevoCancellazioneErrori(const Risposta& risposta) {
    if (risposta.Leggo(2) != uint8_t(0xFF) || risposta.Leggo(3) != uint8_t(0x00)) return;
    const int16_t c = CodiceAtteso;
    if (c == codice::CancellazioneDiagnostica) {
        Fermo();
        conPagina([](Diagnostica& p) {
            p.Cancella.SetEnabled(false);
            p.SvuotoErrori();
        });
        SequenzaLettura.Indice = -1;
        FinePasso(kFinestraDiagnostica);
        return;
    }
    if (c != codice::BlocDiagDiagnostica) return;
    Fermo();
    conPagina([](Diagnostica& p) { p.SvuotoErrori(); });
    Pausa();
    if (InvioProssimaRichiesta(SequenzaScrittura)) return;
    SequenzaScrittura.Indice = -1;
    Rilascio();
    Abilito(kFinestraDiagnostica);
    forms::Label& indicatore = Principale().SegnalazioneDiagnosi;
    indicatore.SetCaption(Testo("MDISEQF", "SEGNALAZIONEDIAGNOSI.3"));
    indicatore.SetForeColor(forms::vbBlack);
    indicatore.SetBackColor(forms::vbYellow);
    ErroriCancellati = true;
    conPagina([](Diagnostica& p) { p.cmdBloccoDiagnosi.SetEnabled(false); });
}

}  // namespace cadrix
