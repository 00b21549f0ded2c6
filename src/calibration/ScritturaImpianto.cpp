/*
 * Builds the contents of blocks 0xC5, 0xC6, 0xB4, 0xCC and 0xDB from the model and passes them to
 * ScrivoBlocco. Fields are appended without tags, so their order and NumByte are the layout:
 * moving or dropping one shifts all that follow. Scaling is done before Campo, which rounds to
 * whole units.
 */
#include "calibration/ScritturaImpianto.h"

#include "base/Conversioni.h"
#include "calibration/Stato.h"
#include "calibration/CalibrazioneGas.h"
#include "calibration/ParoleImpianto.h"
#include "calibration/ScritturaBlocchi.h"
#include "link/Stato.h"

namespace cadrix {

namespace {

// The families whose block 0xC5 the program sends with the two ignition words.
bool InvioAccensione() {
    // The match is exact and case-sensitive; for any other family the block ends before the two
    // ignition words.
    const QString& f = FamigliaCentralina;
    for (const char* n : {"VLS", "VLA", "VLN", "Q31MY10", "VLX"})
        if (f == QLatin1String(n)) return true;
    return false;
}

}  // namespace

void MandoParametriImpianto(uint8_t uso, int16_t slot, bool differito, int16_t codice) {
    ScrivoBlocco(0xC5, slot, differito, codice, [uso](BloccoScrittura& b) {
        ModelloParametriImpianto& p = ParametriImpianto;
        auto campo = [&](const RecordParametroTaratura& r, bool conSegno) {
            b.Campo(ValoreDaInviare(r, uso), r.NumByte, conSegno);
        };
        // Bit words go without the sign conversion, unlike the measured and calibration values of
        // the next loop.
        for (const RecordParametroTaratura* r : {&TipoImpianto, &p.SorgenteGiri, &ConfigurazioneImpianto,
                                                 &ConfigurazioneSensori, &p.TipoCommutatore})
            campo(*r, false);
        for (const RecordParametroTaratura* r :
             {&p.Cilindrata, &p.NumeroCilindri, &TaraturaSensoreP1.P1Saturazione, &TaraturaSensoreP1.OffsetC,
              &TaraturaSensoreP1.Amplificazione, &TaraturaSensoreP1.OffsetF, &TaraturaSensoreMAP.OffsetC,
              &TaraturaSensoreMAP.Amplificazione, &TaraturaSensoreMAP.OffsetF, &TaraturaSensoreAggiuntivo.OffsetC,
              &TaraturaSensoreAggiuntivo.Amplificazione, &TaraturaSensoreAggiuntivo.OffsetF, &p.TipoComunicazioneOBD,
              &SensoreP1TGAS})
            campo(*r, true);
        // The type is shifted to bit 6 and up, with OpzioniBasse in the bits below: type 2 and
        // options 5 give 128 | 5 = 133. OpzioniBasse has a single copy, so it is sent as it stands
        // whatever uso says.
        if (p.DebimetroPresente)
            b.Campo(InteroParola(ValoreDaInviare(p.TipoDebimetro, uso) * 64) | p.OpzioniBasse, p.TipoDebimetro.NumByte);
        if (InvioAccensione()) {
            campo(p.ConfigurazioneFonica, false);
            campo(p.ConfigurazioneBobine, false);
        }
    });
}

void MandoParametriIniettore(uint8_t uso, int16_t slot, bool differito, int16_t codice) {
    ScrivoBlocco(0xC6, slot, differito, codice, [uso](BloccoScrittura& b) {
        // The loop relies on the enumerators from AlphaInjG to DelayGasInjection being consecutive
        // and in the block's field order.
        for (int k = Iniettore::AlphaInjG; k <= Iniettore::DelayGasInjection; ++k) {
            const RecordParametroTaratura& r = ParametriIniettore[size_t(k)];
            const double v = ValoreDaInviare(r, uso);
            // These three are held in milliseconds and sent as unsigned ticks; the others go in
            // their own unit.
            if (k == Iniettore::SpeedUpMax || k == Iniettore::SpeedUpFreddo || k == Iniettore::DelayGasInjection)
                b.Campo(ConvertoMillisecondiInTick(v), r.NumByte, false);
            else
                b.Campo(v, r.NumByte);
        }
        if (PhiPresente) {
            const RecordParametroTaratura& phi = ParametriIniettore[Iniettore::Phi];
            b.Campo(ValoreDaInviare(phi, uso), phi.NumByte, false);
        }
    });
}

// Here uso true selects the values as read, the opposite sense to the bool of MandoParametriTPS.
void MandoPuntiGiriMAP(bool uso, int16_t slot, bool differito, int16_t codice) {
    ScrivoBlocco(0xB4, slot, differito, codice, [uso](BloccoScrittura& b) {
        for (const auto* tabella : {&TabellaPuntiGiri, &TabellaPuntiMAP})
            for (const RecordParametro& r : *tabella) b.Campo(ValoreDaInviare(r, uso ? 1 : 0), r.NumByte);
        for (int i = 0; i < 17; ++i) b.Campo(65535, 2);
    });
}

void MandoParametriTPS(bool correnti, int16_t slot, bool differito, int16_t codice) {
    // The flag is inverted into the usual convention, so true becomes 0, current values.
    const uint8_t uso = correnti ? 0 : 1;
    ScrivoBlocco(0xCC, slot, differito, codice, [uso](BloccoScrittura& b) {
        ModelloCalibrazioneGas& g = ParametriCalibrazioneGas;
        // These are the gas calibration model's own copies of the three words, not the globals
        // that block 0xC5 sends.
        for (const RecordParametroTaratura* r : {&g.TipoImpianto, &g.ConfigurazioneImpianto, &g.ConfigurazioneSensori})
            b.Campo(ValoreDaInviare(*r, uso), r->NumByte, false);
        // Sent in 1024ths: 0.5 goes out as 512.
        b.Campo(ValoreDaInviare(g.C1, uso) * 1024, g.C1.NumByte);
        b.Campo(ValoreDaInviare(g.C2, uso) * 1024, g.C2.NumByte);
        b.Campo(ValoreDaInviare(g.MAPMax, uso), g.MAPMax.NumByte);
        b.Campo(ConvertoMillisecondiInTick(ValoreDaInviare(g.TOnMax, uso)), g.TOnMax.NumByte);
    });
}

void MandoParametriOL(int16_t codice, uint8_t uso, int16_t slot, bool invio) {
    // With the link down nothing is stored, so the slot keeps its earlier content and no sequence
    // starts.
    if (!CollegamentoAttivo) return;
    ScrivoBlocco(0xDB, slot, !invio, codice, [uso](BloccoScrittura& b) {
        // A percentage becomes 1024ths: 50 gives 512.
        for (const RecordParametroLimiti& r : CurvaCorrezioneOL) b.Campo(ValoreDaInviare(r, uso) * 1024 / 100, r.NumByte);
        // The upper option bits come from the current value even when uso asks for values as read;
        // only bits 0 and 1 are rebuilt according to uso. With options 0x0F, AbilitazioneOL 1 and
        // CorrezioneTAria 0, the result is 0x0D.
        int32_t opzioni = InteroParola(OpzioniOL.Valore);
        opzioni = (opzioni & ~0x03) | (ValoreDaInviare(AbilitazioneOL, uso) == 1 ? 0x01 : 0) |
                  (ValoreDaInviare(CorrezioneTAria, uso) == 1 ? 0x02 : 0);
        b.Campo(opzioni, OpzioniOL.NumByte);
        b.Campo(ValoreDaInviare(PercentualeOL, uso) * 1024 / 100, PercentualeOL.NumByte);
    });
}

}  // namespace cadrix
