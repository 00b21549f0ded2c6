/*
 * Opens the serial port and wakes the ECU in one of two ways: a timed low and high pulse followed
 * by a start request, or an address sent bit by bit at 5 baud and a handshake of key bytes. Both
 * drive the line through the break state and time it with the performance counter. Receive events
 * stay off during the wake-up and are turned on afterwards, when the normal reception through
 * BufferRicezione takes over. The first way returns once the request is sent, the second once the
 * handshake is settled.
 */
#include "link/Inizializzazione.h"

#include "base/Impostazioni.h"
#include "base/Ini.h"
#include "base/Lingua.h"
#include "base/Stato.h"
#include "link/Attese.h"
#include "link/Coda.h"
#include "link/Codici.h"
#include "link/ParametriCollegamento.h"
#include "link/Principale.h"
#include "link/Scheduler.h"
#include "platform/forms/Label.h"
#include "platform/forms/MDIForm.h"
#include "platform/forms/Timer.h"
#include "platform/forms/Units.h"
#include "platform/serial/CommControl.h"
#include "link/Stato.h"
#include "link/Trama.h"
#include "platform/basic/Basic.h"
#include "platform/forms/Form.h"
#include "platform/system/Clock.h"


namespace cadrix {
namespace {

// Collects what the port receives, letting window events run, until `fatto`
// says so or `durata` ticks have passed since `inizio`.
template <class Fatto>
bool raccolgo(QByteArray& raccolti, int64_t inizio, int64_t durata, Fatto fatto) {
    // The bytes are tested before the deadline, so what arrived in the last round still counts.
    // DoEvents lets other handlers run meanwhile; the receive threshold of 0 set by
    // AproPortaCollegamento keeps the port from raising receive events for these bytes.
    CommControl& porta = Principale().Comunic;
    for (;;) {
        forms::DoEvents();
        raccolti += porta.Input();
        if (fatto(raccolti)) return true;
        if (ControlloScadenzaContatore(inizio, durata)) return false;
        clock::Sleep(300);
    }
}

}  // namespace

int16_t NumeroPortaCollegamento() {
    if (FlagEdizione.EdizioneZLT) {
        // An index outside the table gives port 0 instead of reading beyond its end.
        if (TipoCentralinaZLT >= 0 && TipoCentralinaZLT < int(PorteZLT.size()))
            return PorteZLT[TipoCentralinaZLT].Porta;
        return 0;
    }
    return NumeroPortaImpostazioni();
}

bool AproPortaCollegamento(double velocita) {
    CommControl& porta = Principale().Comunic;
    // Closed first, so that the port can be chosen and opened anew even if the settings have
    // changed.
    if (porta.PortOpen()) porta.setPortOpen(false);
    if (!porta.setCommPort(NumeroPortaCollegamento())) return false;
    if (!porta.setPortOpen(true)) return false;
    porta.setRThreshold(0);
    porta.setSThreshold(0);
    const intptr_t handle = porta.CommID();
    porta.setInBufferCount(0);
    DeviceControlBlock dcb;
    // The current settings are read first, so that only speed, data bits and parity change and the
    // rest is written back as it was.
    if (!GetCommState(handle, dcb)) return false;
    dcb.BaudRate = basic::CLng(velocita);
    dcb.ByteSize = 8;
    dcb.Parity = 0;
    return SetCommState(handle, dcb);
}

bool AggancioVeloce() {
    ControlliPrincipale& m = Principale();
    CommControl& porta = m.Comunic;
    m.Segnalazione.SetForeColor(forms::vbBlack);
    const int64_t frequenza = clock::PerformanceFrequency();
    if (frequenza == 0) return false;
    // One 37th of a second, about 27 ms: at 10,000,000 ticks per second it is 270270 ticks.
    const int64_t impulso = frequenza / 37;

    // Ordinary sending and the reply time-out are stopped before the line is touched, so that
    // neither timer interferes with the pulse.
    m.InvioMessaggio.SetEnabled(false);
    PossoInviare = false;
    CollegamentoAttivo = false;
    BufferRicezione.clear();
    m.TimeOutReq.SetEnabled(false);
    m.Segnalazione.SetCaption(QString());
    SvuotoSegnalazione1();

    VelocitaSeriale = FlagEdizione.Edizione10400 ? 10400 : 19200;
    if (!AproPortaCollegamento(VelocitaSeriale)) return false;

    // Wake-up pattern: low for one pulse unit, high for the next.
    const intptr_t handle = porta.CommID();
    // Both waits count from this one instant, so a delay in the first half does not add to the end
    // of the pattern.
    const int64_t inizio = clock::PerformanceCounter();
    if (!SetCommBreak(handle)) return false;
    AttendoContatore(inizio, impulso, false);
    if (!ClearCommBreak(handle)) return false;
    AttendoContatore(inizio, 2 * impulso, false);

    if (!CodiceDiFlusso(CodiceAtteso)) CodiceAtteso = codice::Nessuno;

    porta.setRThreshold(1);
    porta.setSThreshold(0);
    m.InvioMessaggio.SetInterval(ParametriCollegamento.Distanza_TP);
    m.TimeOutReq.SetInterval(ParametriCollegamento.Tempo_TP);
    // Drops what the port picked up during the pulse, before the real reply can arrive.
    porta.setInBufferCount(0);

    if (auto s = LeggoPausaMessaggi(QStringLiteral("150"))) ParametriCollegamento.MsgSuccessivi = *s;
    // Lower limit of the pause in seconds, applied also when the setting cannot be read and the
    // old value stays.
    if (ParametriCollegamento.MsgSuccessivi < 0.15f) ParametriCollegamento.MsgSuccessivi = 0.15f;

    const QByteArray trama = CostruiscoTrama(QByteArray(1, char(0x81)));
    InvioTrama(trama);
    ScrivoTracciaTrama(trama);
    // Armed only after the request has gone out. True means that it was sent, not that the ECU has
    // answered.
    m.TimeOutReq.SetEnabled(true);
    return true;
}

bool AggancioCinqueBaud() {
    ControlliPrincipale& m = Principale();
    CommControl& porta = m.Comunic;
    const RecordParametriCollegamento& p = ParametriCollegamento;
    m.Segnalazione.SetForeColor(forms::vbBlack);
    m.Segnalazione.SetCaption(LeggoTestoLingua(kSezioneSegnalazioni, "SEGNALAZIONE_9"));

    bool riuscito = false;
    const int64_t frequenza = clock::PerformanceFrequency();
    if (frequenza != 0) {
        const int64_t ms = frequenza / 1000;
        VelocitaSeriale = 19200;
        const QString testo = LeggoIni(IniImpostazioni(), "SERIALE", "BAUDRATE", "19200");
        if (basic::IsNumeric(testo)) {
            const double v = basic::Val(testo);
            // Other speeds, 38400 among them, leave the 19200 set above.
            if (v == 9600 || v == 10400 || v == 19200) VelocitaSeriale = v;
        }
        if (AproPortaCollegamento(VelocitaSeriale)) {
            const intptr_t handle = porta.CommID();
            // The address at 5 baud: start bit, eight data bits LSB first, stop bit.
            const int64_t inizio = clock::PerformanceCounter();
            bool linea = SetCommBreak(handle);
            AttendoContatore(inizio, 200 * ms);
            for (int i = 0; i < 8 && linea; ++i) {
                // A 1 releases the line and a 0 holds it low. Bit i ends 200 * (i + 2) ms after
                // the start: 400 ms for the first, 1800 ms for the last, so errors do not add up.
                // A failed call ends the loop.
                linea = (p.Code_adresse >> i) & 1 ? ClearCommBreak(handle) : SetCommBreak(handle);
                AttendoContatore(inizio, 200 * (i + 2) * ms);
            }
            if (linea) linea = ClearCommBreak(handle);
            porta.setInBufferCount(0);

            QByteArray raccolti;
            QByteArray chiave;
            chiave.append(char(p.Synchro)).append(char(p.MotClef_1)).append(char(p.MotClef_2));
            const int64_t durataChiave = int64_t(p.Tempo_Synchro + p.Tempo_MotClef1 + p.Tempo_MotClef2) * ms;
            // Searched anywhere in what was collected, so stray bytes before the key do no harm.
            // The time allowed is the sum of the three limits.
            if (linea && raccolgo(raccolti, clock::PerformanceCounter(), durataChiave,
                                  [&](const QByteArray& b) { return b.contains(chiave); })) {
                // The complement of the second key byte: 0x8F is answered with 0x70.
                const char risposta = char(255 - p.MotClef_2);
                porta.Output(QByteArray(1, risposta));
                QByteArray conferma(1, risposta);
                conferma.append(char(255 - p.Code_adresse));
                const int64_t durataConferma = int64_t(p.Tempo_MotClef2Neg + p.Tempo_CodeAdresseNeg) * ms;
                // The key bytes must go, because the confirmation is compared as a whole: our own
                // byte read back, then the complement of the address, 0xEE for 0x11.
                raccolti.clear();
                riuscito = raccolgo(raccolti, clock::PerformanceCounter(), durataConferma,
                                    [&](const QByteArray& b) { return b == conferma; });
            }
        }
    }

    // Reached on failure too, so the receive events are on again whatever the outcome.
    BufferRicezione.clear();
    porta.setRThreshold(1);
    porta.setSThreshold(0);
    return riuscito;
}

}  // namespace cadrix
