/*
 * Moves the diagnostic settings between the working image file and the shared tables, converting
 * ECU words to display units and back. Each setting has a current value, a copy as last read or
 * saved, and an initial copy. PrendoDatiFile fills all three; SalvoTarature writes the settings
 * that differ from the as-read copy and compares with the initial one to set DiagnosiModificata.
 * Files are read and changed whole in memory, and a save reaches the disk and the tables only
 * after every value has been converted. The tables must be set up before loading, because they
 * supply the record numbers, limits and enabled flags.
 */
#include "diagnostics/ImmagineDiagnosi.h"

#include "base/Conversioni.h"
#include "base/File.h"
#include "calibration/ImmagineMappa.h"
#include "calibration/Stato.h"
#include "diagnostics/ConversioniDiagnosi.h"
#include "diagnostics/LimitiSensori.h"
#include "diagnostics/Stato.h"
#include "diagnostics/TabellaCodici.h"
#include "link/Stato.h"
#include "platform/basic/Basic.h"
#include "base/Stato.h"

#include <QFile>
#include <QSaveFile>

#include <cmath>
#include <optional>

namespace cadrix {
namespace {

// A whole image file in memory: records of 8 characters, read like
// FileImmagine (a missing record or one that is no integer reads as 0).
class ImmagineInMemoria {
public:
    bool Leggo(const QString& percorso) {
        QFile f(percorso);
        if (!f.open(QIODevice::ReadOnly)) return false;
        byte_ = f.readAll();
        // readAll can return part of the data after a read error, so the error state decides
        // whether the load succeeded.
        return f.error() == QFileDevice::NoError;
    }
    bool Scrivo(const QString& percorso) const {
        QSaveFile f(percorso);
        // QSaveFile replaces the target only at commit, so a write that fails leaves the previous
        // file in place.
        return f.open(QIODevice::WriteOnly) && f.write(byte_) == byte_.size() && f.commit();
    }
    const QByteArray& Byte() const { return byte_; }
    double Valore(int n) const {
        // Records count from 1 and take 8 bytes, so record 163 starts at byte 1296. Only its first
        // 6 characters are the number.
        const qsizetype i = qsizetype(n - 1) * kLunghezzaRigaImmagine;
        const QString testo = i >= 0 && i < byte_.size() ? QString::fromLatin1(byte_.mid(i, 6)) : QString();
        return ConvertoTestoInNumero(ControlloTestoIntero(testo));
    }
    // Characters 1-6 of record n; its line end stays. Past the end the
    // records between are 000000 CR LF.
    void Imposto(int n, double valore) {
        const qsizetype i = qsizetype(n - 1) * kLunghezzaRigaImmagine;
        const QByteArray testo = ConvertoNumeroInTestoRecord(valore).toLatin1();
        if (byte_.size() >= i + kLunghezzaRigaImmagine) {
            byte_.replace(i, 6, testo);
            return;
        }
        // An incomplete last record is cut off first to keep the 8-byte grid. Setting record 5 in
        // a 20-byte file truncates it to 16 bytes, adds empty records 3 and 4 and then appends
        // record 5 at byte 32.
        const qsizetype intere = byte_.size() / kLunghezzaRigaImmagine;
        byte_.truncate(intere * kLunghezzaRigaImmagine);
        while (byte_.size() < i) byte_ += RigaVuotaImmagine();
        byte_ += testo + "\r\n";
    }

private:
    QByteArray byte_;
};

// The P1608 sensor line: records 125 (offset), 126 (gain), 127 (base).
struct Linea1608 {
    double Offset = 0, Guadagno = 0, Base = 0;
};
// The fields are in record order, offset, gain, base, whereas the P1608 conversions take offset,
// base, gain; pass them by name.
Linea1608 linea1608(const ImmagineInMemoria& f) { return {f.Valore(125), f.Valore(126), f.Valore(127)}; }

int32_t intero(double v) { return static_cast<int32_t>(std::llround(v)); }
// Negative records work too: the shift keeps the two's complement bits, so every bit of -1 reads
// as 1.
uint8_t bit(double record, int b) { return uint8_t((intero(record) >> b) & 1); }
// Changes one bit and keeps the rest: 5 with bit 1 switched on becomes 7.
double conBit(double record, int b, bool acceso) {
    const int32_t v = intero(record);
    return acceso ? double(v | (int32_t(1) << b)) : double(v & ~(int32_t(1) << b));
}

double numero(const QString& testo) { return ConvertoTestoInNumero(testo); }

// A whole number as the image's writer makes it.
double arrotondo(double v) { return ConvertoTestoInNumero(basic::Format(v, QStringLiteral("#0"))); }

// The ECU word of a value in ECU units, as the image holds it (words above
// 32767 as the value minus 65536); none outside -32768..65535.
std::optional<double> parola(double v) {
    if (!std::isfinite(v)) return std::nullopt;
    // Rounding comes before the range test, so the limits apply to the number that is really
    // written. 40000 is returned as -25536 and 65535 as -1, while 65536 gives none.
    const double w = arrotondo(v);
    if (w < -32768 || w > 65535) return std::nullopt;
    return w > 32767 ? w - 65536 : w;
}

// A parameter whose limits are not negative and go beyond a signed word
// reads its record as an unsigned word.
bool senzaSegno(const ParametroCodice& p) { return p.ValoreMin >= 0 && p.ValoreMax > 32767; }

// Turns the stored word into the display value. The unsigned reading comes first because the unit
// conversions need the real magnitude: -25536 becomes 40000 again, undoing what parola did.
double caricoParametro(int k, int p, double grezzo, const Linea1608& l) {
    if (senzaSegno(TabellaCodiciDiagnosi[size_t(k)].Parametri[size_t(p)])) grezzo = double(intero(grezzo) & 0xFFFF);
    if (p == par::MinConv || p == par::MaxConv) return ConvertoConteggiInMillivolt(grezzo);
    if (p == par::MinFis || p == par::MaxFis) {
        if (k == kP1115 || k == kP1180) return ConvertoGrezzoInTemperatura(grezzo);
        if (k == kP1120) return ConvertoGrezzoInPercentualeDiag(grezzo);
        if (k == kP1608) return ConvertoValoreP1608InMillivolt(grezzo, l.Offset, l.Base, l.Guadagno);
    }
    return grezzo;
}

// Inverse of caricoParametro; a conversion added to one must be added to the other. Parameters
// without a conversion go straight to parola, which also rejects results that are not finite or do
// not fit a word.
std::optional<double> salvoParametro(int k, int p, double valore, const Linea1608& l) {
    double v = valore;
    if (p == par::MinConv || p == par::MaxConv) {
        v = ConvertoMillivoltInConteggi(valore);
    } else if (p == par::MinFis || p == par::MaxFis) {
        if (k == kP1115 || k == kP1180) v = ConvertoTemperaturaInGrezzo(valore);
        else if (k == kP1120) v = ConvertoPercentualeInGrezzoDiag(valore);
        else if (k == kP1608) v = ConvertoMillivoltInValoreP1608(valore, l.Offset, l.Base, l.Guadagno);
    }
    return parola(v);
}

// The case numbers are parameter numbers and must match those in salvoAggiuntivo, or a value would
// change its unit between load and save.
double caricoAggiuntivo(int n, double grezzo) {
    switch (n) {
    case 5: return ConvertoGrezzoInTemperatura(grezzo);
    case 24: return ConvertoConteggiInMillivolt(grezzo);
    case 25:
    case 28: return ConvertoAggiuntivoDaCentralina(grezzo);
    case 31:
    case 32: return ConvertoTickInMillisecondi(grezzo);
    default: return grezzo;
    }
}

std::optional<double> salvoAggiuntivo(int n, double valore) {
    switch (n) {
    case 5: return parola(ConvertoTemperaturaInGrezzo(valore));
    case 24: return parola(ConvertoMillivoltInConteggi(valore));
    case 25:
    case 28: return parola(ConvertoAggiuntivoInCentralina(valore));
    case 31:
    // Tested before the conversion, so that no infinity or NaN reaches the tick calculation.
    case 32: return std::isfinite(valore) ? parola(double(ConvertoMillisecondiInTick(valore))) : std::nullopt;
    default: return parola(valore);
    }
}

// The installation values the sensor limits read, each with its as-read copy.
void caricoImpianto(RecordParametroTaratura& r, double v) { r.Valore = r.ValoreLetto = v; }

// The four bits of a code: state, as-read, page load, record and bit.
struct BitCodice {
    // Pointers to members let the load, the save and the change check handle the actions in
    // kAzioni with one loop. The enabling bit is treated apart, since its record and bit are
    // worked out from the code's index.
    uint8_t RecordCodiceDiagnosi::*Stato;
    uint8_t RecordCodiceDiagnosi::*Letto;
    uint8_t RecordCodiceDiagnosi::*Iniziale;
    int16_t RecordCodiceDiagnosi::*Record;
    uint8_t RecordCodiceDiagnosi::*Bit;
};
constexpr BitCodice kAzioni[] = {
    {&RecordCodiceDiagnosi::StatoRicommutazione, &RecordCodiceDiagnosi::StatoRicommutazioneLetto,
     &RecordCodiceDiagnosi::StatoRicommutazioneIniziale, &RecordCodiceDiagnosi::RecordRicommutazione,
     &RecordCodiceDiagnosi::BitRicommutazione},
    {&RecordCodiceDiagnosi::StatoBuzzer, &RecordCodiceDiagnosi::StatoBuzzerLetto,
     &RecordCodiceDiagnosi::StatoBuzzerIniziale, &RecordCodiceDiagnosi::RecordBuzzer, &RecordCodiceDiagnosi::BitBuzzer},
    {&RecordCodiceDiagnosi::StatoSpiaCheck, &RecordCodiceDiagnosi::StatoSpiaCheckLetto,
     &RecordCodiceDiagnosi::StatoSpiaCheckIniziale, &RecordCodiceDiagnosi::RecordSpiaCheck,
     &RecordCodiceDiagnosi::BitSpiaCheck},
};

}  // namespace

// The highest of the tested bits wins: 0x14 gives 3, 0x06 gives 2, and a word with none of them
// gives 0.
int16_t CalcoloCodiceImpianto(double tipoImpianto) {
    const int32_t w = intero(tipoImpianto);
    if (w & 0x10) return 3;
    if (w & 0x04) return 2;
    if (w & 0x02) return 1;
    return 0;
}

// Raw 700 is 0 percent, 2600 is 50 and 4500 is 100; values outside that span are not limited.
double ConvertoGrezzoInPercentualeDiag(double grezzo) { return ((grezzo - 700) * 100) / 3800; }
double ConvertoPercentualeInGrezzoDiag(double percento) { return ((percento * 3800) / 100) + 700; }

// Right-aligned in 8 characters, so 12 is preceded by six blanks.
QString TestoParametroCodice(double valore) {
    return (QString(8, QLatin1Char(' ')) + basic::Format(valore, QStringLiteral("#0"))).right(8);
}

// Reads the image into the tables. A false result can come only from the file steps at the start,
// before any table or installation value is touched.
bool PrendoDatiFile() {
    ImmagineInMemoria mappa, diagnosi;
    if (!mappa.Leggo(PercorsoImmagineMappa())) return false;
    // The snapshot: a copy of the image at the first load since it was deleted.
    const QString istantanea = PercorsoImmagineDiagnosi();
    // An existing snapshot is kept, so later loads still compare the enabling bits with the state
    // at the first load.
    if (!VerificoEsistenzaFile(istantanea, kSoloFile) && !mappa.Scrivo(istantanea)) return false;
    if (!diagnosi.Leggo(istantanea)) return false;

    caricoImpianto(ConfigurazioneImpianto, mappa.Valore(163));
    caricoImpianto(ConfigurazioneSensori, mappa.Valore(164));
    const int32_t sensori = intero(ConfigurazioneSensori.Valore);
    // P1115 stays only when bit 0 is set and bit 6 clear: 0x01 keeps it, 0x41 and 0x00 remove it.
    // This step only takes the code away and never makes it present.
    if (!((sensori & 0x01) && !(sensori & 0x40)))
        TabellaCodiciDiagnosi[kP1115].Previsto = TabellaCodiciDiagnosi[kP1115].Presente = false;
    caricoImpianto(TipoImpianto, mappa.Valore(161));
    caricoImpianto(ParametriImpianto.SorgenteGiri, mappa.Valore(162));
    caricoImpianto(ParametriImpianto.NumeroCilindri, mappa.Valore(167));
    LeggoLineaSensore(mappa, TaraturaSensoreP1, 113);
    LeggoLineaSensore(mappa, TaraturaSensoreMAP, 119);
    caricoImpianto(ParametriImpianto.ProdottoSensoreAcqua,
                   mappa.Valore(FamigliaCentralina == QLatin1String("S&R") ? 316 : 209));

    // Must follow the installation values and sensor lines above, on which the sensor limits
    // depend.
    CaricoCaratteristicheSensori();

    const Linea1608 linea = linea1608(mappa);
    for (int k = 0; k < kCodiciDiagnosi; ++k) {
        RecordCodiceDiagnosi& r = TabellaCodiciDiagnosi[size_t(k)];
        // Sixteen codes share one enabling record, and k % 16 is the code's bit within it.
        const int record = RecordAbilitazione(k);
        r.StatoAbilitazione = r.StatoAbilitazioneLetto = bit(mappa.Valore(record), k % 16);
        // Only this initial copy comes from the snapshot; those of the parameters and actions come
        // from the image itself.
        r.StatoAbilitazioneIniziale = bit(diagnosi.Valore(record), k % 16);
        for (int p = 0; p < par::Numero; ++p) {
            ParametroCodice& q = r.Parametri[size_t(p)];
            q.Testo = q.TestoLetto = q.TestoIniziale =
                TestoParametroCodice(caricoParametro(k, p, mappa.Valore(q.RecordImmagine), linea));
        }
        for (const BitCodice& a : kAzioni)
            r.*a.Stato = r.*a.Letto = r.*a.Iniziale = bit(mappa.Valore(r.*a.Record), r.*a.Bit);
    }
    for (int n = 1; n <= kParametriAggiuntivi; ++n) {
        RecordParametroAggiuntivo& a = TabellaParametriAggiuntivi[size_t(n)];
        // The trip through the text rounds to a whole number: for parameter 25 a raw 1001 converts
        // to 200.2 and is held as 200. Since the as-read copy takes the same rounded value, a save
        // without edits leaves the 1001 in the image.
        if (a.Abilitato)
            a.Valore = numero(TestoParametroCodice(caricoAggiuntivo(n, mappa.Valore(a.RecordImmagine))));
        // Done for disabled parameters as well, so a value they already held does not count as a
        // change.
        a.ValoreLetto = a.ValoreIniziale = a.Valore;
    }
    return true;
}

// Works on copies of both tables and on the image in memory. Any early return therefore leaves the
// file, the tables and DiagnosiModificata as they were.
bool SalvoTarature() {
    ImmagineInMemoria mappa;
    if (!mappa.Leggo(PercorsoImmagineMappa())) return false;
    const QByteArray prima = mappa.Byte();
    // Taken before any record is changed, so all P1608 values of one save use the same sensor
    // line.
    const Linea1608 linea = linea1608(mappa);
    // Every value first: a value without an ECU word fails the whole save.
    VociCodiciDiagnosi codici = TabellaCodiciDiagnosi;
    VociParametriAggiuntivi aggiuntivi = TabellaParametriAggiuntivi;
    bool modificata = false;
    for (int k = 0; k < kCodiciDiagnosi; ++k) {
        RecordCodiceDiagnosi& r = codici[size_t(k)];
        const int record = RecordAbilitazione(k);
        // The bit is applied to the record as it now stands in memory, so changes to several codes
        // in the same record add up.
        if (r.StatoAbilitazione != r.StatoAbilitazioneLetto)
            mappa.Imposto(record, conBit(mappa.Valore(record), k % 16, r.StatoAbilitazione == 1));
        r.StatoAbilitazioneLetto = r.StatoAbilitazione;
        // Compared with the initial state rather than the last save, so setting a value back to
        // its initial one clears the modified flag again.
        modificata = modificata || r.StatoAbilitazioneLetto != r.StatoAbilitazioneIniziale;
        for (int p = 0; p < par::Numero; ++p) {
            ParametroCodice& q = r.Parametri[size_t(p)];
            // Compared as numbers, because the same value may be padded with a different number of
            // blanks.
            if (numero(q.Testo) != numero(q.TestoLetto)) {
                const std::optional<double> w = salvoParametro(k, p, numero(q.Testo), linea);
                if (!w) return false;
                mappa.Imposto(q.RecordImmagine, *w);
            }
            q.TestoLetto = q.Testo;
            modificata = modificata || numero(q.TestoLetto) != numero(q.TestoIniziale);
        }
        for (const BitCodice& a : kAzioni) {
            if (r.*a.Stato != r.*a.Letto)
                mappa.Imposto(r.*a.Record, conBit(mappa.Valore(r.*a.Record), r.*a.Bit, r.*a.Stato == 1));
            r.*a.Letto = r.*a.Stato;
            modificata = modificata || r.*a.Letto != r.*a.Iniziale;
        }
    }
    for (int n = 1; n <= kParametriAggiuntivi; ++n) {
        RecordParametroAggiuntivo& a = aggiuntivi[size_t(n)];
        // Disabled parameters are neither written nor counted as modified.
        if (!a.Abilitato) continue;
        if (a.Valore != a.ValoreLetto) {
            const std::optional<double> w = salvoAggiuntivo(n, a.Valore);
            if (!w) return false;
            mappa.Imposto(a.RecordImmagine, *w);
        }
        a.ValoreLetto = a.Valore;
        modificata = modificata || a.ValoreLetto != a.ValoreIniziale;
    }
    // The file is left alone when no byte has changed. The tables are taken over only after the
    // write has succeeded, so the as-read copies never run ahead of the file.
    if (mappa.Byte() != prima && !mappa.Scrivo(PercorsoImmagineMappa())) return false;
    TabellaCodiciDiagnosi = codici;
    TabellaParametriAggiuntivi = aggiuntivi;
    DiagnosiModificata = modificata;
    return true;
}

// Tells whether there are unsaved edits. Codes that are not present are ignored, and for a code
// that is switched off only the enabling bit counts; its parameters and actions are passed over.
bool ControlloCambiamenti() {
    bool cambiato = false;
    for (const RecordCodiceDiagnosi& r : TabellaCodiciDiagnosi) {
        if (!r.Presente) continue;
        cambiato = cambiato || r.StatoAbilitazione != r.StatoAbilitazioneLetto;
        if (r.StatoAbilitazione != 1) continue;
        for (const ParametroCodice& q : r.Parametri) cambiato = cambiato || numero(q.Testo) != numero(q.TestoLetto);
        for (const BitCodice& a : kAzioni) cambiato = cambiato || r.*a.Stato != r.*a.Letto;
    }
    for (int n = 1; n <= kParametriAggiuntivi; ++n) {
        const RecordParametroAggiuntivo& a = TabellaParametriAggiuntivi[size_t(n)];
        cambiato = cambiato || (a.Abilitato && a.Valore != a.ValoreLetto);
    }
    return cambiato;
}

// Tries the same conversion as the save, so a value can be refused on entry instead of failing the
// whole save later.
bool ValoreCodiceScrivibile(int k, int parametro, double valore) {
    if (k < 0 || k >= kCodiciDiagnosi || parametro < 0 || parametro >= par::Numero) return false;
    Linea1608 linea;
    // Only the physical limits of P1608 depend on the sensor line, so the image is read just for
    // them; otherwise the zeros in linea are not used.
    if (k == kP1608 && (parametro == par::MinFis || parametro == par::MaxFis)) {
        ImmagineInMemoria mappa;
        if (!mappa.Leggo(PercorsoImmagineMappa())) return false;
        linea = linea1608(mappa);
    }
    return salvoParametro(k, parametro, valore, linea).has_value();
}

bool ValoreAggiuntivoScrivibile(int n, double valore) {
    // The range test comes first because salvoAggiuntivo would accept an unknown number through
    // its default case.
    return n >= 1 && n <= kParametriAggiuntivi && salvoAggiuntivo(n, valore).has_value();
}

}  // namespace cadrix
