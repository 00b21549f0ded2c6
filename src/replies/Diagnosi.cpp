// RicevoStatoErrore (0x57): a trouble code's status and freeze frame, shown
// for the first code and appended to the report for each; the next code is
// asked while the report is on. RicevoCancellazioneErrori (0x54): the codes
// cleared, alone or as the end of "Bloc Diag".
#include "replies/Diagnosi.h"
#include "replies/GestoriServizio.h"
#include "replies/RispostaNegativa.h"

#include "base/Conversioni.h"
#include "base/File.h"
#include "base/Lingua.h"
#include "base/Stato.h"
#include "calibration/Stato.h"
#include "link/Coda.h"
#include "link/Principale.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "platform/basic/Basic.h"
#include "platform/forms/Form.h"
#include "platform/forms/Label.h"
#include "platform/forms/Timer.h"
#include "platform/forms/Units.h"
#include "platform/system/Paths.h"
#include "platform/system/Testo1252.h"
#include "replies/Passi.h"
#include "replies/Stato.h"

#include <QFile>

namespace cadrix {

using namespace risposte;

namespace {

constexpr int16_t kElenco = 701;          // the first code's status, no report
constexpr int16_t kElencoRapporto = 703;  // every code's status, with the report
constexpr int16_t kCancella = 702;        // button Cancella
constexpr int16_t kBlocDiag = 704;        // the "Bloc Diag" sequence

const QString kCrLf = QStringLiteral("\r\n");

const TestiSezione diagnosi(QStringLiteral("Diagnostica"), QString::fromLatin1(kTestiDiagnosi));

QString riga(const char* etichetta, double valore, const char* formato, const char* unita) {
    QString r = diagnosi(QLatin1String(etichetta)) + QLatin1Char(' ') + basic::Format(valore, QLatin1String(formato));
    if (unita) r += QLatin1Char(' ') + diagnosi(QLatin1String(unita));
    return r;
}

// The read is over: the page usable, the report's path shown when it was written.
void elencoFinito(bool conPercorso) {
    CodiceAtteso = -1;
    SequenzaLettura.Indice = -1;
    Abilito("Diagnostica");
    ImpostoPuntatore(forms::vbDefault);
    if (conPercorso)
        Servizio(Servizi().Diagnostica_Segnalazione1,
                 diagnosi(QStringLiteral("SEGNALAZIONE1.6")).trimmed() + QLatin1Char(' ') + PercorsoRapportoDiagnosi());
    Servizio(Servizi().Diagnostica_FuocoMappaErrori);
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

QString TestoCodiceErrore(uint8_t alto, uint8_t basso) {
    static constexpr char kLettere[] = {'P', 'C', 'B', 'U'};
    auto esa = [](int v) { return QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper(); };
    return QLatin1Char(kLettere[alto >> 6]) + esa(alto & 0x3F) + esa(basso);
}

QString ContestoErrore(const Risposta& r) {
    const double fattore = (int64_t(TipoImpianto.Valore) & 4) != 0 ? 128 : 20;
    const uint8_t b10 = r.Byte(10);
    const char* temperatura = FamigliaCentralina == QLatin1String("Q31MY07") ? "CONTESTO.10" : "CONTESTO.7";
    const QStringList righe = {
        riga("CONTESTO.0", r.Byte(6) * fattore, "#0.0", "MISURA.0"),
        riga("CONTESTO.1", r.Byte(7) * 10.0, "#0", "MISURA.0"),
        riga(temperatura, (b10 & 0x3F) * 3.0 - 50, "#0", "MISURA.3"),
        riga("CONTESTO.4", r.Byte(11) * 30.0, "#0", nullptr),
        riga("CONTESTO.5", ConvertoTickInMillisecondi(r.Byte(12) * 32.0), "#0.00", "MISURA.4"),
        riga("CONTESTO.6", ConvertoTickInMillisecondi(r.Byte(13) * 32.0), "#0.00", "MISURA.4"),
        diagnosi(QStringLiteral("CONTESTO.8")) + QLatin1Char(' ') +
            diagnosi(QStringLiteral("ALIMENTAZIONE.") + basic::Format(b10 >> 6, QStringLiteral("#0"))),
        riga("CONTESTO.9", r.Byte(14), "#0", nullptr),
    };
    return righe.join(kCrLf);
}

QStringList BloccoRapporto(const QString& codice, const QString& guida, const QString& contesto) {
    const RecordTestiErrore& t = TestiErroreCorrente;
    QStringList righe = {
        QString(),
        QString(80, QLatin1Char('-')),
        codice.toUpper() + QStringLiteral(" - ") + t.TestoNome.toUpper(),
        diagnosi(QStringLiteral("MAPPAERRORI.2")) + QStringLiteral(" = ") + t.TestoTipo,
        diagnosi(QStringLiteral("MAPPAERRORI.3")) + QStringLiteral(" = ") + t.TestoStato,
        QString(),
        QStringLiteral("- ") + diagnosi(QStringLiteral("INTERVENTO.CAPTION")),
    };
    // The guidance's lines each end with CR LF; one more line end follows them.
    QString g = guida;
    if (g.endsWith(kCrLf)) g.chop(2);
    if (!guida.isEmpty()) righe += g.split(kCrLf);
    righe += QString();
    righe += QStringLiteral("- ") + diagnosi(QStringLiteral("CONTESTOASSOCIATO.CAPTION"));
    righe += contesto.split(kCrLf);
    return righe;
}

QString PercorsoRapportoDiagnosi() {
    return CartellaApplicazione + QStringLiteral("/ARCHIVI/DIR_ERRORI/DIAGNOSTIC_REPORT.TXT");
}

void RicevoStatoErrore(const Risposta& risposta) {
    const int16_t c = CodiceAtteso;
    if (c != kElenco && c != kElencoRapporto) return;
    if (risposta.Lunghezza() < 14) {
        // A reply too short for its freeze frame ends the read as a refused
        // request would, so that the time-out does not read the list again.
        AbbandonoRichiesta(0x17, Testo("ERRORI", "ERR.0"));
        return;
    }
    Fermo();
    const QString codice = TestoCodiceErrore(risposta.Byte(3), risposta.Byte(4));
    const QString contesto = ContestoErrore(risposta);
    const QString guida =
        RisultatoServizio(Servizi().LeggoDescrizioneErrore, QString(), codice, risposta.Byte(5));
    if (IndiceErroreCorrente == 0) {
        const QString testa = QStringLiteral("- ") + codice + QStringLiteral(" -") + kCrLf;
        Servizio(Servizi().Diagnostica_TestiErrore, testa + contesto, testa + guida);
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
    TestiErroreCorrente = RecordTestiErrore{};
    Servizio(Servizi().LeggoTestiErrore, indice);
    if (!accodoBlocco(BloccoRapporto(ElencoErrori[size_t(indice)].Codice, guida, contesto))) {
        // The report stays as it was: no block half written, no further code.
        RapportoDiagnosiAttivo = false;
        Servizio(Servizi().Diagnostica_Segnalazione1, diagnosi(QStringLiteral("ERRORESALVATAGGIO")));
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
    const RecordServizi& s = Servizi();
    const int16_t c = CodiceAtteso;
    if (c == kCancella) {
        Fermo();
        Servizio(s.Diagnostica_Cancella, false);
        Servizio(s.Diagnostica_SvuotoErrori);
        CodiceAtteso = -1;
        SequenzaLettura.Indice = -1;
        Abilito("Diagnostica");
        ImpostoPuntatore(forms::vbDefault);
        PossoInviare = true;
        return;
    }
    if (c != kBlocDiag) return;
    Fermo();
    Servizio(s.Diagnostica_SvuotoErrori);
    Pausa();
    if (InvioProssimaRichiesta(SequenzaScrittura)) return;
    ImpostoPuntatore(forms::vbDefault);
    CodiceAtteso = -1;
    SequenzaScrittura.Indice = -1;
    PossoInviare = true;
    Abilito("Diagnostica");
    forms::Label& indicatore = Principale().SegnalazioneDiagnosi;
    indicatore.SetCaption(Testo("MDISEQF", "SEGNALAZIONEDIAGNOSI.3"));
    indicatore.SetForeColor(forms::vbBlack);
    indicatore.SetBackColor(forms::vbYellow);
    ErroriCancellati = true;
    Servizio(s.Diagnostica_BloccoDiagnosi, false);
}

}  // namespace cadrix
