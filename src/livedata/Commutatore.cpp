/*
 * Derives the switch picture from the changeover and supply values, either from the current cells
 * or directly from status words, and colours labels by value. Bit 0 of the index comes from the
 * changeover state, and the supply range adds 2, 4 or 6. Both ways share the kept injector
 * setting, which the status-word way may also clear.
 */
#include "livedata/Commutatore.h"

#include "base/Conversioni.h"
#include "link/Servizi.h"
#include "livedata/Canali.h"
#include "livedata/Stato.h"
#include "platform/basic/Basic.h"
#include "platform/forms/Label.h"
#include "platform/forms/Units.h"

namespace cadrix {

namespace {

bool diverso(int canale) {
    // Cells are compared as numbers, so different spacing is no change, and an unlisted channel
    // counts as unchanged.
    const auto p = PosizioneDi(canale);
    if (!p) return false;
    return ConvertoTestoInNumero(TabellaValoriCanali[0].Cella[size_t(*p)]) !=
           ConvertoTestoInNumero(TabellaValoriCanali[1].Cella[size_t(*p)]);
}

}  // namespace

bool CommutatoreCambiato() { return diverso(21) || diverso(22); }

int16_t IndiceCommutatore() {
    const auto c21 = CellaCanale(21);
    if (!c21 || !CellaNumerica(*c21)) return 0;
    int16_t indice = static_cast<int16_t>(basic::CLng(ConvertoTestoInNumero(*c21)) & 1);
    const auto c22 = CellaCanale(22);
    if (!c22 || !CellaNumerica(*c22)) return indice;
    const double s = ConvertoTestoInNumero(*c22);
    // The branches are tested in order, so exactly 12 adds 2. With channel 21 at 1 and channel 22
    // at 100 the index is 7 when the setting is 1, otherwise 5. Values outside the ranges add
    // nothing.
    if ((s >= 0 && s <= 12) || (s >= 208 && s <= 255))
        indice += 2;
    else if ((s >= 12 && s <= 19) || (s >= 70 && s <= 207))
        indice += ConfigurazioneIniettoriMantenuta == 1 ? 6 : 4;
    else if (s >= 20 && s <= 69)
        indice += 6;
    return indice;
}

void AggiornoCommutatore(forms::Image& immagine) { Servizio(Servizi().ImpostoImmagineComm, immagine, IndiceCommutatore()); }

void CopioCommutatore() {
    // After this copy CommutatoreCambiato returns false until a new record differs, so compare
    // before copying.
    for (int canale : {21, 22})
        if (const auto p = PosizioneDi(canale))
            TabellaValoriCanali[1].Cella[size_t(*p)] = TabellaValoriCanali[0].Cella[size_t(*p)];
}

void ColoroSegnoValore(forms::Label& controllo) {
    const double v = ConvertoTestoInNumero(controllo.Caption());
    if (v > 0) {
        controllo.SetBackColor(forms::vbRed);
        controllo.SetForeColor(forms::vbWhite);
    } else if (v < 0) {
        controllo.SetBackColor(forms::vbBlue);
        controllo.SetForeColor(forms::vbWhite);
    } else {
        controllo.SetBackColor(forms::vbWhite);
        controllo.SetForeColor(forms::vbBlack);
    }
}

void ColoroValoreTT2(double v, forms::Label& controllo, int32_t testo, int32_t sfondo) {
    int32_t fondo = sfondo;
    int32_t colore = testo;
    // Both ends of each range are included.
    if (v >= 192 && v <= 198) {
        fondo = forms::vbGreen;
        colore = forms::vbBlack;
    } else if ((v >= 0 && v <= 21) || (v >= 208 && v <= 214)) {
        fondo = forms::vbRed;
        colore = forms::vbBlack;
    } else if (v >= 64 && v <= 77) {
        fondo = forms::vbYellow;
        colore = forms::vbBlack;
    }
    controllo.SetBackColor(fondo);
    controllo.SetForeColor(colore);
}

EsitoCommutatoreAttuatori IndiceCommutatoreAttuatori(int16_t parola0, int16_t parola1, int16_t parola5,
                                                     int16_t numeroIniettori) {
    EsitoCommutatoreAttuatori e;
    e.Indice = static_cast<int16_t>(parola1 & 1);
    const int16_t s = parola0;
    if (s < 12) {
        e.Indice += 2;
    } else if (s >= 20 && s <= 69) {
        e.Indice += 6;
    } else {
        bool spento = false;
        // A clear bit means an injector is off. With 4 injectors, 0x0F has none off and 0x0B has
        // the third off.
        for (int k = 0; k < numeroIniettori && k < 16; ++k)
            if ((parola5 & (1 << k)) == 0) spento = true;
        e.BloccoToccato = true;
        e.BloccoAbilitato = spento;
        // Clearing comes before the index is chosen, so with no injector off the index adds 4,
        // never 6.
        if (!spento) ConfigurazioneIniettoriMantenuta = 0;
        e.Indice += ConfigurazioneIniettoriMantenuta == 1 ? 6 : 4;
    }
    return e;
}

}  // namespace cadrix
