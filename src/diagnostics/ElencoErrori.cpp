/*
 * Turns the ECU's fault reply into the shared list ElencoErrori and produces the texts shown,
 * reported and exported for it. ElencoDaRisposta fills the list, which VociElencoErrori then
 * counts; LeggoTestiErrore and LeggoDescrizioneErrore interpret one status byte with the same rule
 * for the error type. The report header and the CSV line take the ECU identification from shared
 * state, which must therefore be filled first. Text fields from the ECU pass through
 * TestoCentralina, so they cannot break a line or add a CSV column.
 */
#include "diagnostics/ElencoErrori.h"

#include "base/Colori.h"
#include "base/Conversioni.h"
#include "base/File.h"
#include "base/Lingua.h"
#include "base/Stato.h"
#include "link/Stato.h"
#include "platform/basic/Basic.h"
#include "platform/system/Clock.h"
#include "platform/system/Paths.h"
#include "platform/system/Testo1252.h"
#include "platform/system/VersionInfo.h"
#include "diagnostics/Diagnosi.h"

#include <QFile>
#include <algorithm>

namespace cadrix {

namespace {

// Section of the type and state texts; names and guidance are in a section named after the code
// itself.
const QString kErrore = QStringLiteral("ERRORE_DISPOSITIVO");
const QString kSezionePagina = QStringLiteral("Diagnostica");

QString diagnosi(const QString& sezione, const QString& chiave) {
    return LeggoTestoLingua(sezione, chiave, QString::fromLatin1(kTestiDiagnosi));
}

QString etichetta(int n) {
    return LeggoTestoLingua(QString::fromLatin1(kSezioneVisInf), QStringLiteral("LABINFC.%1").arg(n)) + QStringLiteral(" : ");
}

// The program's description in the language of the texts; the version
// information's own (Italian) when the file has none.
QString descrizioneProgramma() {
    const QString t = LeggoTestoLingua(QString::fromLatin1(kSezioneVisInf), QStringLiteral("DESCRIZIONE"));
    return t.trimmed().isEmpty() ? system::Version().FileDescription : t;
}

// Text of an ECU field in a CSV field: made safe, and never read as a formula.
QString campoCSV(const QString& testo) {
    // For example, =A1 is written as '=A1.
    const QString t = TestoCentralina(testo);
    if (!t.isEmpty() && QStringLiteral("=+-@").contains(t.at(0))) return QLatin1Char('\'') + t;
    return t;
}

QString oggi() { return clock::Now().date().toString(QStringLiteral("dd/MM/yyyy")); }

QString percorsoRisolto(const QString& p) { return system::ResolvePath(p); }

}  // namespace

// Bits 0-3 of the status give the error type and bits 4-7 the state with its colours.
RecordTestiErrore LeggoTestiErrore(const VoceElencoErrori& voce) {
    RecordTestiErrore t;
    t.ColoreSfondo = kBianco;
    t.ColoreTesto = 0;
    const int s = voce.Stato & 0xFF;
    t.TestoNome = diagnosi(voce.Codice, QStringLiteral("NOME"));
    int tipo = 0;
    // Counting down lets the lowest set bit win: 0x06 gives type 1. With none of the four set the
    // type stays 0, the same as for bit 0.
    for (int b = 3; b >= 0; --b)
        if (s & (1 << b)) tipo = b;
    t.TestoTipo = diagnosi(kErrore, QStringLiteral("ERRORE_%1").arg(tipo));
    const bool b4 = s & 0x10, b5 = s & 0x20, b6 = s & 0x40, b7 = s & 0x80;
    QString chiave;
    // The order of the tests sets the priority. Bit 4 hides the others, so 0x70 gives STATO_0 on
    // white, while 0x60 gives STATO_9 on red and 0xA0 gives STATO_1 on yellow.
    if (b4) {
        chiave = QStringLiteral("STATO_0");
    } else if (b5 && b6) {
        chiave = QStringLiteral("STATO_9");
        t.ColoreSfondo = kRosso;
    } else if (b5) {
        chiave = QStringLiteral("STATO_1");
        t.ColoreSfondo = kGiallo;
    } else if (b6) {
        chiave = QStringLiteral("STATO_2");
    } else if (b7) {
        chiave = QStringLiteral("STATO_3");
    }
    // With none of bits 4-7 set there is no key, and the state text stays empty.
    if (!chiave.isEmpty()) t.TestoStato = diagnosi(kErrore, chiave);
    return t;
}

QString LeggoDescrizioneErrore(const QString& codice, uint8_t stato) {
    int prefisso = 0;
    // Same lowest-bit rule as in LeggoTestiErrore, so the guidance belongs to the type shown.
    for (int b = 3; b >= 0; --b)
        if (stato & (1 << b)) prefisso = b;
    QString guida;
    // Reads DESCRIZIONE0_1, DESCRIZIONE0_2 and so on for type 0. The first blank text is the only
    // way out of the loop, so a gap in the numbering hides the lines after it.
    for (int m = 1;; ++m) {
        const QString v = diagnosi(codice, QStringLiteral("DESCRIZIONE%1_%2").arg(prefisso).arg(m));
        if (v.trimmed().isEmpty()) break;
        // The CR LF after each line is what BloccoRapporto splits on.
        guida += SostituiscoXXX(v, NomeProdottoCentralina).trimmed() + QStringLiteral("\r\n");
    }
    return guida;
}

int ElencoDaRisposta(const Risposta& r) {
    const int n = r.Byte(2);
    // The triples begin at byte 3, after two leading bytes. A reply of 10 bytes holds (10 - 2) / 3
    // = 2 whole ones, so with n = 5 two entries are filled and 5 is returned. The maximum keeps a
    // reply shorter than two bytes from giving a negative count.
    const int complete = std::max(0, (r.Lunghezza() - 2) / 3);
    const int righe = std::min({n, kVociElencoErrori, complete});
    for (int i = 0; i < kVociElencoErrori; ++i) {
        VoceElencoErrori& v = ElencoErrori[size_t(i)];
        // Clearing the remaining entries removes faults of an earlier, longer list and gives
        // VociElencoErrori the blank entry at which it stops.
        if (i >= righe) {
            v = VoceElencoErrori{};
            continue;
        }
        const int p = 3 * (i + 1);
        v.Codice = TestoCodiceErrore(r.Byte(p), r.Byte(p + 1));
        v.Stato = r.Byte(p + 2);
    }
    return n;
}

int VociElencoErrori() {
    int n = 0;
    while (n < kVociElencoErrori && !ElencoErrori[size_t(n)].Codice.trimmed().isEmpty()) ++n;
    return n;
}

QString TestoCentralina(const QString& testo) {
    QString t = testo;
    // Each unwanted character is replaced one for one, including the control range 0x80 to 0x9F.
    for (QChar& c : t)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || (c.unicode() >= 0x80 && c.unicode() < 0xA0) ||
            c == QLatin1Char(';'))
            c = QLatin1Char(' ');
    return t;
}

QStringList IntestazioneRapporto(int n) {
    const RecordIdentificazione& id = IdentificazioneCentralina;
    auto e = [](const QString& t) { return TestoCentralina(t); };
    const int16_t cil = CaratteristicheCentralina.N_Cilindri;
    // Sign or blank in front and a blank behind: 4 gives " 4 " and -1 gives "-1 ". The widening to
    // int lets abs handle even -32768.
    const QString cilindri = (cil < 0 ? QStringLiteral("-") : QStringLiteral(" ")) +
                             QString::number(std::abs(int(cil))) + QLatin1Char(' ');
    QStringList r = {
        oggi(),
        QString(),
        etichetta(0) + e(id.CodiceHardware),
        etichetta(1) + e(FamigliaCentralina),
        etichetta(2) + cilindri,
        etichetta(3) + e(id.CodiceSoftware),
        etichetta(4) + e(id.CodiceCalibrazione) + QLatin1Char(' ') + e(id.VersioneBeta),
    };
    // Only this family gets the two extra lines, placed before label 5. The label numbers are keys
    // into the language texts, not line positions, so gaps between them are normal.
    if (FamigliaCentralina == QLatin1String("VLA")) {
        r << etichetta(17) + e(id.BetaFirmwareVariatore);
        r << etichetta(18) + e(id.CodiceSoftwareVariatore) + QLatin1Char(' ') + e(id.BetaSoftwareVariatore);
    }
    r << etichetta(5) + e(id.InfoC5) << etichetta(6) + e(id.InfoC6) << etichetta(8) + e(id.DataProgrammazione[0])
      << etichetta(9) + e(id.DataProgrammazione[1])
      << etichetta(10) + e(id.IdentificazioneTester) + QLatin1Char(' ') + descrizioneProgramma()
      << etichetta(11) + e(id.InfoC11) << etichetta(12) + e(id.InfoC12)
      << etichetta(14) + ConvertoMinutiInGiorniOre(id.InfoC14) << etichetta(15) + ConvertoMinutiInGiorniOre(id.InfoC15)
      << QString()
      << diagnosi(kSezionePagina, QStringLiteral("LABDIA.0")) + QStringLiteral(" = ") + QString::number(n);
    return r;
}

bool ScrivoIntestazioneRapporto(int n) {
    // The last argument is false to replace the file; AccodoRigaCSVDiagnosi passes true to append.
    return system::WriteLinesWindows1252(percorsoRisolto(PercorsoRapportoDiagnosi()), IntestazioneRapporto(n), false);
}

QString PercorsoCSVDiagnosi() {
    return CartellaApplicazione + QStringLiteral("/ARCHIVI/DIR_CSV/DIAGNOSTIC_REPORT.CSV");
}

// The order of the appends is the column order of the file, so a field added in the middle shifts
// all later columns. The codes come last because their number varies.
QString RigaCSVDiagnosi(const QString& nErrori, const QStringList& codici) {
    const RecordIdentificazione& id = IdentificazioneCentralina;
    const QString sc = QStringLiteral(";");
    // The cast drops the fraction, so 12.9 is written as 12.
    auto numero = [](double v) { return QString::number(qint64(v)); };
    QString r = QStringLiteral(" ;") + campoCSV(id.CodiceHardware) + sc;
    r += campoCSV(FamigliaCentralina) + sc;
    r += QString::number(CaratteristicheCentralina.N_Cilindri) + sc;
    for (const QString* t : {&id.CodiceSoftware, &id.VersioneBeta, &id.InfoC5, &id.InfoC6, &id.DataProgrammazione[0],
                             &id.DataProgrammazione[1], &id.IdentificazioneTester, &id.InfoC11, &id.InfoC12,
                             &id.InfoC13})
        r += campoCSV(*t) + sc;
    r += ConvertoMinutiInGiorniOre(id.InfoC14) + sc;
    r += ConvertoMinutiInGiorniOre(id.InfoC15) + sc;
    r += numero(id.InfoC16A) + QLatin1Char('/') + numero(id.InfoC16B) + sc;
    for (const QString* t : {&id.CodiceFirmwareVariatore, &id.CodiceSoftwareVariatore, &id.BetaSoftwareVariatore})
        r += campoCSV(*t) + sc;
    r += oggi() + sc;
    // Three blank columns between the date and the count keep the positions fixed.
    r += QStringLiteral(" ; ; ;");
    r += campoCSV(nErrori) + sc;
    for (const QString& c : codici) r += campoCSV(c) + QStringLiteral(" ;");
    return r;
}

bool AccodoRigaCSVDiagnosi(const QString& riga) {
    if (!CreoPercorso(CartellaApplicazione + QStringLiteral("/ARCHIVI/DIR_CSV/"))) return false;
    return system::WriteLinesWindows1252(percorsoRisolto(PercorsoCSVDiagnosi()), {riga}, true);
}

}  // namespace cadrix
