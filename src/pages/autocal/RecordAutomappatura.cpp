/*
 * Turns the two live records into channel cells, which the panel and the duty cycle calculation
 * read back as numbers. Each decoder formats its fields into a Celle buffer first and commits them
 * together through Applico, so a refused record leaves the table as it was.
 * ImpostoCanaliAutomappatura has to run before the decoders, since a cell can be stored only if
 * its channel has a position. The second decoder also updates the thresholds in the shared gas
 * model, against which the panel colours its values.
 */
#include "pages/autocal/RecordAutomappatura.h"

#include "base/Colori.h"
#include "base/Conversioni.h"
#include "base/TabellaCanali.h"
#include "calibration/ParoleImpianto.h"
#include "calibration/Stato.h"
#include "calibration/CalibrazioneGas.h"
#include "link/Risposta.h"
#include "link/Risposte.h"
#include "livedata/Canali.h"
#include "livedata/Stato.h"
#include "platform/basic/Basic.h"
#include "replies/Stato.h"

#include <vector>

namespace cadrix {

namespace {

// The order is the position of each channel in the list. A channel written by either decoder must
// be here, or its whole record is refused. Numbers from 100 up are OBD channels, stored separately
// under the number less 100.
constexpr int16_t kCanaliAutomappatura[] = {24, 21, 22, 6,   1,   7,   8,   4,  5,  27, 31, 39, 38, 40, 46,
                                            104, 103, 106, 105, 200, 14, 28, 29, 23, 42, 43, 44, 45, 2};

// The cells a record writes, kept until every field was there.
class Celle {
public:
    void Ecu(int canale, const QString& testo) { ecu_.push_back({canale, TestoCella(testo)}); }
    void Obd(int canale, const QString& testo) { obd_.push_back({canale, TestoCella(testo)}); }
    // The value of a cell as it will be stored (read back as a number).
    static double Numero(const QString& testo) {
        // Calculating from the formatted text keeps derived values in step with the rounded
        // figures on display; dashes count as 0.
        return CellaNumerica(testo) ? ConvertoTestoInNumero(testo) : 0;
    }
    // Checking both lists before the first write keeps the current row from mixing two records.
    // Channel 104, for instance, is looked up at index 4 of the additional positions.
    bool Applico() const {
        for (const auto& [c, t] : ecu_)
            if (!PosizioneDi(c)) return false;
        for (const auto& [c, t] : obd_) {
            const int i = c - 100;
            if (i < 0 || i >= kCelleOBD || PosizioneCanaleAggiuntivo[size_t(i)] < 0) return false;
        }
        for (const auto& [c, t] : ecu_) TabellaValoriCanali[0].Cella[size_t(*PosizioneDi(c))] = t;
        for (const auto& [c, t] : obd_)
            TabellaValoriCanali[0].CellaOBD[size_t(PosizioneCanaleAggiuntivo[size_t(c - 100)])] = t;
        return true;
    }

private:
    std::vector<std::pair<int, QString>> ecu_;
    std::vector<std::pair<int, QString>> obd_;
};

QString Formatto(double v, const QString& f) { return basic::Format(v, f); }

// A trim byte in percent (SAE J1979).
double CorrezioneCarburante(uint8_t a) { return (a - 128) * 100.0 / 128.0; }

double Percentuale(double p) { return p < 0 ? 0 : p > 100 ? 100 : p; }

}  // namespace

void ImpostoCanaliAutomappatura() {
    size_t k = 0;
    for (int16_t c : kCanaliAutomappatura) ListaCanali[k++] = {c, 0};
    // The tail is cleared so that no channel of a longer, earlier list stays behind.
    for (; k < ListaCanali.size(); ++k) ListaCanali[k] = {-1, 0};
    ImpostoPosizioniCanali();
}

bool DecodificoBloccoA8(const Risposta& r, const CorrettoriA8& correttori) {
    // Positions count from 1. The fields before the trims take 26 bytes from position 3, so the
    // trims lie at 29 to 32 and 32 is the shortest usable length. The bytes after them are
    // optional.
    if (r.Lunghezza() < 32) return false;
    const ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    const double configurazione = g.ConfigurazioneImpianto.Valore;
    Celle c;
    int k = 3;
    // Each call moves k on, so the order of the calls below is the layout of the record and must
    // not be changed.
    auto campo = [&](int n) {
        const double v = ConvertoByteInNumero(r.Parte(k, n));
        k += n;
        return v;
    };
    auto dato = [&](int canale, int n, double v, const QString& formato) {
        (void)n;
        const QString t = Formatto(v, formato);
        c.Ecu(canale, t);
        return t;
    };
    dato(24, 1, campo(1), FormatoCanale(24));
    dato(21, 1, campo(1), QStringLiteral("#0"));
    dato(22, 1, campo(1), QStringLiteral("#0"));
    const QString giri = dato(6, 2, campo(2), FormatoCanale(6));
    dato(1, 2, campo(2), FormatoCanale(1));
    const QString benzina = dato(7, 2, ConvertoTickInMillisecondi(campo(2)), FormatoCanale(7));
    const QString gas = dato(8, 2, ConvertoTickInMillisecondi(campo(2)), FormatoCanale(8));
    // The value arrives already read, so k has passed the field even when its configuration bit is
    // clear and the cell gets dashes.
    auto opzionale = [&](int canale, int bit, double v, const QString& formato) {
        if (BitParola(configurazione, bit))
            c.Ecu(canale, Formatto(v, formato));
        else
            c.Ecu(canale, kCellaTratteggiata);
    };
    opzionale(4, 4, ConvertoInteroConSegno(campo(2)), FormatoCanale(4));
    opzionale(5, 5, ConvertoInteroConSegno(campo(2)), FormatoCanale(5));
    opzionale(27, 3, ScaloValoreFamiglia(ConvertoInteroConSegno(campo(2))), FormatoCanale(27));
    dato(31, 2, campo(2), FormatoCanale(31));
    dato(39, 2, campo(2), FormatoCanale(1));
    dato(38, 2, ConvertoTickInMillisecondi(campo(2)), FormatoCanale(7));
    dato(40, 2, campo(2), FormatoCanale(40));
    dato(46, 1, campo(1), FormatoCanale(46));
    // Trims in the order of the record: slot 4, 3, 6, 5 (PID bits 1, 0, 3, 2).
    constexpr int kCanaleTrim[] = {104, 103, 106, 105};
    constexpr int kBitTrim[] = {1, 0, 3, 2};
    for (int i = 0; i < 4; ++i) {
        // The byte is consumed even if the trim is not polled, or the next ones would shift. A
        // byte of 192 gives (192 - 128) * 100 / 128 = 50 percent, and 128 gives 0.
        const uint8_t a = r.Byte(k++);
        const int bit = kBitTrim[i];
        if ((correttori.Presenti >> bit) & 1)
            c.Obd(kCanaleTrim[i], Formatto(CorrezioneCarburante(a), correttori.Formati[size_t(bit)]));
        else
            c.Obd(kCanaleTrim[i], kCellaTratteggiata);
    }
    // Presence is noted before k moves on, as the byte may be used only when the record reaches
    // position 33.
    const bool diagnosi = r.Contiene(k);
    const uint8_t byteDiagnosi = r.Byte(k++);
    const QString f4 = QStringLiteral("#0.0000");
    // The longer form is tested first because it would also satisfy the shorter test. Four bytes
    // holding 2048 and two bytes holding 64 both give 2.0000.
    if (r.Contiene(k + 3))
        c.Ecu(14, Formatto(ConvertoByteInNumero(r.Parte(k, 4)) / 1024, f4));
    else if (r.Contiene(k + 1))
        c.Ecu(14, Formatto(ConvertoByteInNumero(r.Parte(k, 2)) / 32, f4));
    else
        c.Ecu(14, kCellaTratteggiata);
    const double tipo = g.TipoImpianto.Valore;
    const double rpm = Celle::Numero(giri);
    c.Ecu(28, Formatto(CalcoloDCIniettori(tipo, Celle::Numero(benzina), rpm), FormatoCanale(28)));
    c.Ecu(29, Formatto(CalcoloDCIniettori(tipo, Celle::Numero(gas), rpm), FormatoCanale(29)));
    if (!c.Applico()) return false;
    // Done only after the cells are stored, so a refused record does not touch the indicator
    // either.
    if (diagnosi) {
        QByteArray d(2, '\0');
        d[1] = char(byteDiagnosi);
        AggiornoIndicatoreDiagnosi(Risposta(d));
    }
    return true;
}

bool DecodificoBloccoA9(const Risposta& r) {
    // Eight words start at positions 3, 5 and so on up to 17, so the last one ends at 18.
    if (r.Lunghezza() < 18) return false;
    ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
    auto parola = [&](int p) { return ConvertoByteInNumero(r.Parte(p, 2)); };
    Celle c;
    const QString fAcqua = FormatoCanale(23);
    const QString acqua = Formatto(ConvertoGrezzoInTemperatura(parola(3)), fAcqua);
    c.Ecu(23, acqua);
    const double sogliaAcqua = ConvertoGrezzoInTemperatura(parola(5));
    const double tw = Celle::Numero(acqua);
    // Both temperatures are shifted by 40, so the scale starts at -40 degrees: water at 20 against
    // a threshold of 60 gives 60 / 100, or 60 percent. A threshold of -40 or less gives 0 and
    // avoids dividing by zero or a negative number.
    c.Ecu(42, Formatto(sogliaAcqua + 40 > 0 ? Percentuale((tw + 40) / (sogliaAcqua + 40) * 100) : 0, fAcqua));
    const QString tempo = Formatto(parola(7), QStringLiteral("#0"));
    c.Ecu(43, tempo);
    const double sogliaTempo = parola(9);
    const double t = Celle::Numero(tempo);
    // A zero threshold gives 0 percent, so the condition shows as not reached. Otherwise 45
    // against 60 gives 75.
    c.Ecu(44, Formatto(sogliaTempo != 0 ? Percentuale(t / sogliaTempo * 100) : 0, QStringLiteral("#0")));
    c.Ecu(45, Formatto(ConvertoInteroConSegno(parola(11)), QStringLiteral("#0")));
    const double sogliaDeltaP = parola(13);
    c.Ecu(2, Formatto(ConvertoGrezzoInTemperatura(parola(15)), FormatoCanale(2)));
    const double sogliaGas = ConvertoGrezzoInTemperatura(parola(17));
    if (!c.Applico()) return false;
    // The thresholds wait in local variables until the cells are accepted, so values and limits
    // come from the same record.
    g.SogliaTemperaturaAcqua.Valore = sogliaAcqua;
    g.SogliaTempoAccensione.Valore = sogliaTempo;
    g.SogliaDeltaP.Valore = sogliaDeltaP;
    g.SogliaTemperaturaGas.Valore = sogliaGas;
    return true;
}

// The result lists background first, the parameters text first. Bounds are inclusive, and values
// between ranges, such as 100, take the given colours.
ColoriStato ColoroValoreTT2(double v, int32_t testo, int32_t sfondo) {
    if (v >= 192 && v <= 198) return {kVerde, kNero};
    if ((v >= 0 && v <= 21) || (v >= 208 && v <= 214)) return {kRosso, kNero};
    if (v >= 64 && v <= 77) return {kGiallo, kNero};
    return {sfondo, testo};
}

// A cell without a number reads as 0 and therefore turns yellow.
int32_t ColoroStatoTT2(double v) {
    if (v == 1) return kRosso;
    if (v == 3) return kVerde;
    return kGiallo;
}

// A result of 0 can also mean a missing value; a caller that must tell them apart has to test the
// cell itself, as MostroStatiTT2 does for the supply state.
double ValoreCanale(int canale) {
    const auto cella = CellaCanale(canale);
    if (!cella || !CellaNumerica(*cella)) return 0;
    return ConvertoTestoInNumero(*cella);
}

}  // namespace cadrix
