/*
 * Translates the changeover parameters and the VSR block between ECU reply words, shown values and
 * image records. A decoder or loader sets the current value, its as-read copy and the raw word
 * together; the block builders and the saver then compare current with as-read to choose between
 * that raw word and a conversion back. The descriptors must be set before a changeover word is
 * decoded, because their formats decide the rounding. NumeroParametriCommutazione, taken from the
 * last decoded reply, bounds how many changeover parameters are built, saved and compared.
 */
#include "pages/tuning/ModelloCommutazione.h"

#include "base/Conversioni.h"
#include "base/Stato.h"
#include "calibration/Descrittori.h"
#include "calibration/ImmagineMappa.h"
#include "calibration/ScritturaBlocchi.h"
#include "calibration/Stato.h"

#include <array>
#include <cmath>

namespace cadrix {

namespace {

// Listed in the order of the ECU block, which is not the order of the image: parameter 8 jumps to
// 52, while 50 and 51 belong to parameters 24 and 25. Reordering an entry would move that
// parameter to another image record.
constexpr std::array<int32_t, kParametriCommutazione> kScostamenti{41, 42, 43, 44, 45, 46, 47, 48, 52,
                                                                   53, 54, 55, 57, 58, 59, 60, 61, 62,
                                                                   63, 223, 225, 224, 226, 172, 50, 51};

bool tra(int i, std::initializer_list<int> gruppo) {
    for (int g : gruppo)
        if (g == i) return true;
    return false;
}

// The value sent of a record: the word it was read with while it is unedited.
template <class R>
double parolaDaInviare(const R& r, double grezzo, uint8_t uso, double (*converto)(double)) {
    // Converting an unedited value back could change it: word 100 in 128ths is shown as 78
    // percent, and 78 converts back to 99.84. The exact comparison works because both copies were
    // assigned from the same number.
    if (uso != 0 || r.Valore == r.ValoreLetto) return grezzo;
    return converto(r.Valore);
}

// The fields of block 0xD3 in their order, with their encodings.
struct CampoVSR {
    // Exactly one of the two pointers is set in each entry; users test this one first and
    // otherwise dereference the other without a check.
    RecordParametroLimiti* limiti = nullptr;
    RecordParametroTaratura* taratura = nullptr;
    double (*inFisico)(double) = nullptr;   // word to shown value (nullptr: as is)
    double (*inGrezzo)(double) = nullptr;   // and back
    // Read when a reply is decoded; the image loader takes its number without a sign conversion.
    bool conSegno = false;
};

// Whole percent, used for the ECU reply. CaricoParametriCommutazione also compares against this
// function's address to recognise the field it rounds to three decimals instead.
double percento128(double g) { return Arrotondo(Converto128InPercento(g), 0); }
double tickInMs(double g) { return Arrotondo(ConvertoTickInMillisecondi(g), 3); }
double msInTick(double ms) { return ConvertoMillisecondiInTick(ms); }
double identita(double v) { return v; }

// The index k has three uses that must stay aligned: word k of the block, GrezziVSR[k] and image
// record 3350 + k. The pointers lead into the global ParametriVSR, so writing through an entry
// changes the model itself.
std::array<CampoVSR, kParoleVSR> campiVSR() {
    ModelloVSR& v = ParametriVSR;
    std::array<CampoVSR, kParoleVSR> c{};
    c[0] = {&v.FlagVSR, nullptr, nullptr, nullptr, false};
    for (size_t k = 0; k < 8; ++k) c[1 + k] = {nullptr, &v.PuntiGiriVSR[k], nullptr, nullptr, false};
    c[9] = {&v.MaxDCInjGCompensazione, nullptr, &percento128, &ConvertoPercentoIn128, false};
    for (size_t k = 0; k < 4; ++k) c[10 + k] = {nullptr, &v.PuntiMAPVSR[k], nullptr, nullptr, false};
    c[14] = {nullptr, &v.MinimoTONGestito, &tickInMs, &msInTick, true};
    c[15] = {nullptr, &v.GiriMinimiAttivazione, nullptr, nullptr, false};
    return c;
}

// A field without a conversion is still rounded to a whole number.
double conversione(double g, double (*f)(double)) { return f ? f(g) : Arrotondo(g, 0); }

// With the four copies equal, the parameter counts as unchanged against either bank of
// ControlloCambiamentiCommutazione.
void tutteLeCopie(RecordParametroLimiti& r, double v) {
    r.Valore = v;
    r.ValoreLetto = v;
    r.ValoreConfermato = v;
    r.CondizioneSalvata = v;
}

// Keeps the word beside the rounded value made from it. Both must be set together, or an unedited
// parameter would be sent with a word belonging to an older value.
void parametro(int i, double grezzo) {
    tutteLeCopie(ParametriCommutazione[size_t(i)], ConvertoCommutazioneInFisico(grezzo, i));
    GrezziCommutazione[size_t(i)] = grezzo;
}

}  // namespace

void DescrittoriCommutazione() {
    using namespace descrittori;
    // Row i describes parameter i, so the rows follow the block order. The format also sets the
    // decimals kept by ConvertoCommutazioneInFisico, and the width is what BloccoCommutazione
    // writes.
    ImpostoRighe(ParametriCommutazione, {
        {F0, 2, 0, 30},       // injector pulses before the changeover
        {F1, 2, -5, 90},      // changeover temperature, cold engine
        {F1, 2, -5, 90},      // changeover temperature, warm engine
        {F0, 2, 1, 3600},     // delay after engine start, cold
        {F0, 2, 2, 3600},     // delay after engine start, warm
        {F0, 2, 0, 8000},     // minimum RPM
        {F0, 2, 2000, 8000},  // maximum RPM
        {F0, 2, 250, 2000},   // maximum MAP
        {F1, 2, 0, 60},       // rail filling time
        {F0, 2, 20, 100},     // gas flow for changing back
        {F0, 2, 3, 60},       // wait before changing back to gas
        {F1, 2, 0, 10},       // wait before changing back to petrol
        {F0, 2, 100, 9000},   // minimum pressure difference
        {F1, 2, 0.1, 9.6},    // fuel consumption threshold
        {F0, 2, 1000, 8000},  // maximum RPM, final change back
        {F0, 2, 300, 2500},   // maximum MAP, final change back
        {F0, 2, 700, 1000},   // final change back when the gas runs out
        {F1, 2, -39, 5},      // temperature of the change back to petrol
        {F0, 2, 50, 199},     // maximum injector duty cycle
        {F0, 2, 0, 10},       // petrol-to-gas overlap time
        {F0, 2, 0, 100},      // petrol-to-gas overlap, percent
        {F0, 2, 0, 10},       // gas-to-petrol overlap time
        {F0, 2, 0, 100},      // gas-to-petrol overlap, percent
        {F0, 2, 0, 65535},    // red LED option word
        {F0, 2, 1, 8000},     // high power: minimum RPM
        {F0, 2, 1, 2500},     // high power: minimum MAP
    });
    // The ECU's block is not read yet.
    NumeroParametriCommutazione = 25;
}

// Parameter 8 gives 160 + 52 = 212, parameter 20 gives 385 and parameter 21 gives 384. An index
// out of range gives 0.
int32_t RecordCommutazione(int i) { return i >= 0 && i < kParametriCommutazione ? 160 + kScostamenti[size_t(i)] : 0; }

// The groups of indices here must match those in ConvertoCommutazioneInGrezzo, or an edited value
// would be sent on a different scale from the one it was shown in.
double ConvertoCommutazioneInFisico(double g, int i) {
    if (i < 0 || i >= kParametriCommutazione) return g;
    double v = g;
    if (tra(i, {1, 2, 17})) v = ConvertoGrezzoInTemperatura(g);
    else if (tra(i, {3, 4, 8, 10, 11})) v = g / 5;
    else if (i == 13) v = g / 740;
    else if (tra(i, {19, 21})) v = ConvertoTickInMillisecondi(g);
    else if (tra(i, {20, 22})) v = ConvertoBase1024InPercentuale(g + 1024);
    // Rounding loses detail: word 1000 of parameter 13 is 1.351 and is shown as 1.4, which
    // converts back to 1036. This is why the raw word is kept.
    return Arrotondo(v, ContaDecimali(ParametriCommutazione[size_t(i)].Formato));
}

double ConvertoCommutazioneInGrezzo(double v, int i) {
    if (tra(i, {1, 2, 17})) return ConvertoTemperaturaInGrezzo(v);
    if (tra(i, {3, 4, 8, 10, 11})) return v * 5;
    if (i == 13) return v * 740;
    if (tra(i, {19, 21})) return ConvertoMillisecondiInTick(v);
    // Undoes the 1024 added before the percent conversion: these words hold the difference from
    // 1024.
    if (tra(i, {20, 22})) return ConvertoPercentualeInBase1024(v) - 1024;
    return v;
}

double Converto128InPercento(double g) { return g * 100 / 128; }
double ConvertoPercentoIn128(double p) { return p * 128 / 100; }

bool DecodificoBloccoCommutazione(const Risposta& r) {
    // Two header bytes come off before halving, and an odd last byte is dropped: a length of 45
    // gives 43 / 2 = 21 parameters. A longer reply is cut to the size of the model.
    const int n = std::min(kParametriCommutazione, std::max(0, r.Lunghezza() - 2) / 2);
    if (n == 0) return false;
    for (int i = 0; i < kParametriCommutazione; ++i) {
        if (i < n) {
            // Positions in the reply count from 1, so parameter 0 is at 3 and 4, after the two
            // header bytes.
            parametro(i, ConvertoInteroConSegno(ConvertoByteInNumero(r.Parte(3 + 2 * i, 2))));
        } else {
            // Clears values left by an earlier block or image, so that they are not taken for
            // values of this ECU.
            tutteLeCopie(ParametriCommutazione[size_t(i)], 0);
            GrezziCommutazione[size_t(i)] = 0;
        }
    }
    // An index, not a count: 21 parameters store 20, and the loops that use it run up to and
    // including it.
    NumeroParametriCommutazione = uint8_t(n - 1);
    return true;
}

bool DecodificoBloccoVSR(const Risposta& r) {
    // Checked before the first assignment, so a short reply cannot leave the block half updated.
    if (r.Lunghezza() < 2 + 2 * kParoleVSR) return false;
    const auto campi = campiVSR();
    for (int k = 0; k < kParoleVSR; ++k) {
        double g = ConvertoByteInNumero(r.Parte(3 + 2 * k, 2));
        if (campi[size_t(k)].conSegno) g = ConvertoInteroConSegno(g);
        const double v = conversione(g, campi[size_t(k)].inFisico);
        if (RecordParametroLimiti* l = campi[size_t(k)].limiti) {
            // CondizioneSalvata is not touched here, unlike in tutteLeCopie.
            l->Valore = l->ValoreLetto = l->ValoreConfermato = v;
        } else if (RecordParametroTaratura* t = campi[size_t(k)].taratura) {
            t->Valore = t->ValoreLetto = t->TerzaCopia = v;
        }
        // Stored after the sign conversion, so a negative word is kept as a negative number.
        GrezziVSR[size_t(k)] = g;
    }
    return true;
}

QByteArray BloccoCommutazione(uint8_t uso) {
    BloccoScrittura b;
    // The block has as many parameters as the last decoded reply carried; the minimum keeps the
    // index inside the arrays.
    const int n = std::min<int>(NumeroParametriCommutazione, kParametriCommutazione - 1);
    for (int i = 0; i <= n; ++i) {
        const RecordParametroLimiti& r = ParametriCommutazione[size_t(i)];
        // Word 52 of parameter 3 is shown as 10; unedited it goes back as 52, where a conversion
        // would give 50.
        const double g = uso != 0 || r.Valore == r.ValoreLetto ? GrezziCommutazione[size_t(i)]
                                                               : ConvertoCommutazioneInGrezzo(r.Valore, i);
        b.Campo(g, r.NumByte > 0 ? r.NumByte : 2);
    }
    return b.Dati();
}

QByteArray BloccoVSR(uint8_t uso) {
    BloccoScrittura b;
    const auto campi = campiVSR();
    for (int k = 0; k < kParoleVSR; ++k) {
        const CampoVSR& c = campi[size_t(k)];
        // Fields with no conversion get the identity, so parolaDaInviare can call its function
        // without a null test.
        auto converto = c.inGrezzo ? c.inGrezzo : &identita;
        const double g = c.limiti ? parolaDaInviare(*c.limiti, GrezziVSR[size_t(k)], uso, converto)
                                  : parolaDaInviare(*c.taratura, GrezziVSR[size_t(k)], uso, converto);
        b.Campo(g, 2);
    }
    return b.Dati();
}

bool CaricoTabellaCommutazione(const QString& percorso) {
    FileImmagine f;
    if (!f.AproSeEsiste(percorso, true)) return false;
    // NumeroParametriCommutazione is left alone: the image fills all the parameters, but the
    // number sent still follows the last decoded block.
    for (int i = 0; i < kParametriCommutazione; ++i) parametro(i, f.Valore(RecordCommutazione(i)));
    f.Chiudo();
    return true;
}

bool CaricoParametriCommutazione(const QString& percorso) {
    FileImmagine f;
    if (!f.AproSeEsiste(percorso, true)) return false;
    ModelloVSR& v = ParametriVSR;
    v.TipoImpianto = f.Valore(161);
    v.ConfigurazioneImpianto = static_cast<int32_t>(f.Valore(163));
    v.ConfigurazioneSensori = static_cast<int32_t>(f.Valore(164));
    auto& s = v.ParametriSemplificati;
    int32_t n = 3346;
    // The list order is the record order: four consecutive records, 3346 to 3349.
    for (RecordParametroTaratura* r : {&s.MAPMinima, &s.GiriMinimi, &s.GiriMassimi, &s.CorrezioneVSR}) {
        r->Valore = r->ValoreLetto = f.Valore(n++);
    }
    const auto campi = campiVSR();
    for (int k = 0; k < kParoleVSR; ++k) {
        const CampoVSR& c = campi[size_t(k)];
        const double g = f.Valore(3350 + k);
        // Word 100 becomes 78.125 here, but 78 when it comes from an ECU reply.
        const double x = c.inFisico == &percento128 ? Arrotondo(Converto128InPercento(g), 3)
                                                    : conversione(g, c.inFisico);
        if (c.limiti) c.limiti->Valore = c.limiti->ValoreLetto = x;
        else c.taratura->Valore = c.taratura->ValoreLetto = x;
        GrezziVSR[size_t(k)] = g;
    }
    for (size_t riga = 0; riga < 4; ++riga)
        for (size_t col = 0; col < 8; ++col) {
            RecordParametroTaratura& t = v.TabellaVSR[riga][col];
            // Stored row by row, eight columns each: row 1, column 2 is record 3366 + 8 + 2 =
            // 3376.
            t.Valore = t.ValoreLetto = Arrotondo(Converto128InPercento(f.Valore(int32_t(3366 + 8 * riga + col))), 1);
        }
    f.Chiudo();
    return true;
}

bool SalvoParametriCommutazione(const QString& percorso, bool vsr) {
    FileImmagine f;
    if (!f.AproSeEsiste(percorso)) return false;
    bool scritto = true;
    const int n = std::min<int>(NumeroParametriCommutazione, kParametriCommutazione - 1);
    for (int i = 0; i <= n; ++i) {
        RecordParametroLimiti& r = ParametriCommutazione[size_t(i)];
        double& g = GrezziCommutazione[size_t(i)];
        // The kept word is replaced as well, so a block built later sends the same whole number
        // that the image holds.
        if (r.Valore != r.ValoreLetto) g = Arrotondo(ConvertoCommutazioneInGrezzo(r.Valore, i), 0);
        // The write stands before the && so that the remaining records are still attempted after
        // one fails.
        scritto = f.Scrivo(RecordCommutazione(i), g) && scritto;
        // Must follow the comparison above; done earlier, the edit would go unnoticed and the old
        // word would be written.
        r.ValoreLetto = r.Valore;
    }
    if (vsr) {
        // Same steps for a VSR field, where k selects both the kept word and the record.
        auto salvo = [&](RecordParametroLimiti& r, int k, double (*converto)(double)) {
            double& g = GrezziVSR[size_t(k)];
            if (r.Valore != r.ValoreLetto) g = Arrotondo(converto(r.Valore), 0);
            scritto = f.Scrivo(3350 + k, g) && scritto;
            r.ValoreLetto = r.Valore;
        };
        salvo(ParametriVSR.FlagVSR, 0, &identita);
        salvo(ParametriVSR.MaxDCInjGCompensazione, 9, &ConvertoPercentoIn128);
    }
    // Closing comes first in the expression, so the file is closed even after a failed write, and
    // a failed close also makes the result false.
    scritto = f.Chiudo() && scritto;
    // Offline the flag keeps its value; online it is set, or cleared in guided mode.
    if (!ModoFuoriLinea) ImmagineModificata = !ModoGuidato;
    return scritto;
}

bool ControlloCambiamentiCommutazione(uint8_t banca, bool vsr) {
    if (banca > 1) return false;
    auto diverso = [banca](const RecordParametroLimiti& r) {
        return r.Valore != (banca == 0 ? r.ValoreConfermato : r.ValoreLetto);
    };
    const int n = std::min<int>(NumeroParametriCommutazione, kParametriCommutazione - 1);
    for (int i = 0; i <= n; ++i)
        if (diverso(ParametriCommutazione[size_t(i)])) return true;
    // Looks at the same two VSR fields that SalvoParametriCommutazione writes.
    return vsr && (diverso(ParametriVSR.FlagVSR) || diverso(ParametriVSR.MaxDCInjGCompensazione));
}

}  // namespace cadrix
