// The automatic calibration's phase machine: set-up of the ECU's mapping
// mode, idle thresholds and three accelerations, the first line, the petrol
// point, Q regulated per injector group and on all injectors, the turn of
// the line, the restore of the ECU and the result. One step per 0xA9 record
// while TaraturaInCorso is 100; writes go out under 294-299 and their
// acknowledgements move the phase.
#pragma once
#include <cstdint>

#include "link/Stato.h"

namespace cadrix {

inline constexpr int16_t kProceduraAutomappatura = 100;

// The phases of a run, in CalibrazioneAutomatica. A phase that writes moves
// to the wait after it, and the write's acknowledgement moves it on by one
// (the re-written thresholds' one back, to Accelerate); the buttons move the
// waits for the user.
enum class FaseCalibrazione : int16_t {
    Nessuna = -1,
    // Set-up: the ECU into its mapping mode, the thresholds cleared, the MAP
    // sensor enabled when the installation has none.
    ModoMappatura = 1,
    AttesaModoMappatura = 2,
    AzzeroSoglie = 3,
    AttesaSoglieAzzerate = 4,
    ControlloSensoreMAP = 5,
    AttesaConsensoMAP = 6,  // BoxMAP: OK on, Cancel stops
    AbilitoMAP = 7,
    AttesaMAPAbilitato = 8,
    MAPAbilitato = 9,
    InvitoProseguo = 20,
    AttesaProseguo = 21,  // OkProseguo
    Proseguo = 30,
    // Idle and the three accelerations.
    AttesaModoMisura = 50,
    AttesaMinimo = 51,
    MisuraMinimo = 52,
    AttesaSoglie = 53,
    InizioAccelerate = 54,
    Accelerate = 60,
    AttesaSoglieRiscritte = 61,
    AttesaPrimaRetta = 70,
    // The petrol point, then the switch to gas.
    InizioBenzina = 71,
    AssestamentoBenzina = 80,
    MisuraBenzina = 81,
    AttesaGasSpento = 82,
    CorrezioneIniziale = 83,
    AttesaCorrezioneIniziale = 84,
    PassaggioGas = 85,
    AttesaPassaggioGas = 86,
    // Q regulated group by group.
    InizioGruppi = 87,
    ProssimoGruppo = 90,
    AttesaGruppo = 91,
    AssestamentoGruppo = 92,
    FinestraGruppo = 100,
    AttesaFinestraGruppo = 101,
    FineStadioGruppo = 102,
    AttesaRitardoGruppi = 150,  // the delay raised after a last group out of time
    RitardoGruppiScritto = 151,
    // Q regulated on all injectors, from a new petrol point.
    RitornoBenzina = 200,
    AttesaRitornoBenzina = 201,
    AssestamentoBenzinaTutti = 202,
    MisuraBenzinaTutti = 203,
    AttesaPassaggioGasTutti = 204,
    AssestamentoTutti = 205,
    FinestraTutti = 210,
    AttesaFinestraTutti = 211,
    FineStadioTutti = 212,
    AttesaValoriTutti = 220,
    ControlloAttraversamento = 221,
    // Once more after the line was turned to a zero-crossing limit.
    AttesaRettaRuotata = 300,
    AssestamentoRuotata = 301,
    FinestraRuotata = 310,
    AttesaFinestraRuotata = 311,
    FineStadioRuotata = 312,
    AttesaValoriRuotata = 320,
    ValoriRuotataScritti = 321,
    // The ECU put back, the MAP sensor disabled again when the run enabled it,
    // the OBD link read.
    RipristinoCentralina = 350,
    AttesaRipristinoCentralina = 351,
    ControlloSensoreMAPFinale = 352,
    AttesaConsensoMAPFinale = 353,  // BoxMAP: OK off, Cancel stops
    DisabilitoMAP = 354,
    AttesaMAPDisabilitato = 355,
    MAPDisabilitato = 356,
    LetturaOBD = 900,
    AttesaOBD = 901,
    // The result and the end.
    Completamento = 1000,
    AttesaValoriFinali = 1001,
    ValoriFinaliScritti = 1002,
    FuoriMappatura = 1010,  // the ECU left its mapping mode
    Fermata = 1011,         // an implausible measurement: its message stays until Cancel
    Fine = 1020,
    FineSenzaRisultato = 1021,
};
inline constexpr FasiProcedura<FaseCalibrazione> CalibrazioneAutomatica{};

// Starts a run (IniTarTPS, or the first 0xA9 record after the page's reads
// in the guided session).
void AvvioAutomappatura();
// One step. False when a computation gave no usable number (a zero slope,
// an empty window, an overflow): nothing was stored or sent, the caller traps.
bool EseguoAutomappatura();
// Ends a run: the saved line back; with `invio` the message and the restore
// batch (297), whose end calls it again without.
void InterrompoAutomappatura(bool invio);
// The restore batch of a stopped run (the line saved at the start, the mapping
// mode off, every injector on with the delay as read, 0xC0 as read), from its first.
void MandoRipristinoAutomappatura();

}  // namespace cadrix
