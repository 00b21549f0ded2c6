/*
 * Receives the cyclic replies and passes each to the open page, or lets the scheduler go on when
 * no page reads it. A channel record is decoded into cells, stamped with the sample clock, added
 * to the charts, buffered for recording and finally used to answer a pending changeover. These
 * steps share the current record, the clock and the sending flag. A false result travels up to the
 * entry point, which restores the expected code it saved before the page ran.
 */
#include "livedata/DatiLive.h"

#include "base/Avvisi.h"
#include "base/Conversioni.h"
#include "base/Stato.h"
#include "base/TabellaCanali.h"
#include "link/Codici.h"
#include "link/ParametriCollegamento.h"
#include "link/Principale.h"
#include "link/Risposta.h"
#include "link/Risposte.h"
#include "link/Scheduler.h"
#include "link/Registro.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "link/Trama.h"
#include "livedata/Canali.h"
#include "livedata/Commutatore.h"
#include "livedata/Stato.h"
#include "platform/basic/Basic.h"
#include "platform/forms/Timer.h"
#include "platform/forms/Units.h"
#include "replies/Stato.h"

#include <cmath>

namespace cadrix {

namespace {


void fermoTimeOut() { Principale().TimeOutReq.SetEnabled(false); }
void statoBlu() { DipingoSegnalazione(CostruiscoTestoStato(), forms::vbBlue); }

// The raw value of `n` bytes from 1-based `p`; missing bytes are absent.
double grezzo(const Risposta& r, int p, int n) { return ConvertoByteInNumero(r.Parte(p, n)); }

// ---- 0xA1 ----------------------------------------------------------------------

void bufferRegistrazione(const VistaRecordCanali& vista) {
    // A full buffer is emptied when the next sample arrives, not when its last slot is filled.
    // While recording, the write resets the index itself; otherwise it restarts at slot 0 and
    // older samples are overwritten.
    if (UltimoCampione >= kCampioniBuffer - 1) {
        if (StatoRegistrazione == 1) {
            if (ScrivoCampioniRegistrazione() && vista.EsitoRegistrazione) vista.EsitoRegistrazione(ErroreRegistrazione);
        } else {
            UltimoCampione = -1;  // not recording: the newest samples are kept
        }
    }
    // This also catches an index left out of range, so the increment below lands inside the
    // buffer.
    if (UltimoCampione < -1 || UltimoCampione >= kCampioniBuffer - 1) UltimoCampione = -1;
    ++UltimoCampione;
    RecordValoriCanali& s = BufferCampioni[size_t(UltimoCampione)];
    const RecordValoriCanali& cur = TabellaValoriCanali[0];
    s.TempoTrascorso = TempoCampione;
    s.NumeroCampione = ContatoreCampioni;
    int j = 0;
    for (int k = 0; k < kCanaliRecord; ++k) {
        const VoceListaCanali& v = ListaCanali[size_t(k)];
        if (v.Canale < 0) break;
        // Recorded cells are packed without gaps: flags 1, 0, 1 put list entries 0 and 2 into
        // cells 0 and 1. CanaliRegistrati later tells the writer how many to take.
        if (v.Memorizzato == 1) s.Cella[size_t(j++)] = cur.Cella[size_t(k)];
    }
    for (int slot = 0; slot < kCelleOBD; ++slot) s.CellaOBD[size_t(slot)] = TabellaValoriOBD[size_t(slot)].Valore;
}

}  // namespace

bool DecodificoRecordCanali(const Risposta& r, int16_t codiceCommutazione, const VistaRecordCanali& vista) {
    statoBlu();
    // A short record is not a failure: the notice is raised and the remaining steps still run with
    // dashed cells.
    if (!DecodificoListaCanali(r)) {
        const QString t = TestoAvvisi("RECORD_CORTO",
                                      "The live record %1 came back with %2 bytes: the channels it lacks show dashes.")
                              .arg(QStringLiteral("%1 %2")
                                       .arg(r.Byte(1), 2, 16, QLatin1Char('0'))
                                       .arg(r.Byte(2), 2, 16, QLatin1Char('0'))
                                       .toUpper())
                              .arg(r.Lunghezza());
        // Records arrive cyclically, so an identical notice already in place is not raised again.
        if (AvvisoPagina != t) SegnaloAvvisoPagina(t);
    }
    RecordValoriCanali& cur = TabellaValoriCanali[0];
    cur.NumeroCampione = ContatoreCampioni;
    // With an ECU stamp the interval is added before the sample is dated. Without one the clock
    // moves only after the sample is stored, so the first sample stands at time 0.
    if (cur.TempoCentralina != -1) TempoCampione += cur.TempoCentralina;
    cur.TempoTrascorso = TempoCampione;
    // Leaving here skips the recording buffer and the sample count, while blocked charts skip just
    // the drawing and recording continues.
    if (!GraficoBloccato && !AggiungoCampioneGrafici(vista.Disegno)) return false;
    NuoviDatiLive = true;
    bufferRegistrazione(vista);
    if (cur.TempoCentralina == -1) {
        const double passo = ParametriCollegamento.TempoAcqDati / 1000.0;
        // With a second cyclic frame the channel record comes every other turn, so the step
        // doubles: a period of 100 counts as 0.1 s alone and 0.2 s with it.
        TempoCampione += ListaCiclica.Trame[1].isEmpty() ? passo : 2 * passo;
    }
    ++ContatoreCampioni;
    return PassoCommutazione(codiceCommutazione);
}

void StatoBlu() { statoBlu(); }
double Grezzo(const Risposta& r, int p, int n) { return grezzo(r, p, n); }

bool PassoCommutazione(int16_t codice) {
    if (RichiestaCommutazione != 0) {
        PossoInviare = true;
        return true;
    }
    const auto cella = CellaCanale(21);
    // The request is still 0 at this point, so it stays pending when channel 21 is not listed.
    if (!cella) return false;
    RichiestaCommutazione = 1;
    const int32_t stato = basic::CLng(ConvertoTestoInNumero(*cella));
    QByteArray comando = QByteArray::fromHex("3BCE");
    // Bit 0 of channel 21 is inverted: a state of 1 sends 3B CE 00, a state of 0 sends 3B CE 01.
    comando.append(char((stato & 1) == 0 ? 0x01 : 0x00));  // the other fuel
    // The expected code is set before sending so that it is in place when the answer arrives.
    CodiceAtteso = codice;
    InvioDiretto(comando);
    return true;
}

ValoreAlpha DecodificoAlpha(const Risposta& r, bool marevo) {
    // The flag selects the byte order within each word; the word at byte 3 is the high half in
    // both cases.
    auto parola = [&](int p) {
        return marevo ? r.Byte(p) * 256.0 + r.Byte(p + 1) : r.Byte(p) + r.Byte(p + 1) * 256.0;
    };
    const double h = parola(3);
    const double l = parola(5);
    ValoreAlpha a;
    // Both words at their maximum are treated as a special case, shown as 0% on green instead of
    // being calculated.
    if (h == 65535 && l == 65535) {
        a.Testo = QStringLiteral("0%");
        a.Sfondo = forms::vbGreen;
        a.Colore = forms::vbBlack;
        return a;
    }
    const double v = h * 65536 + l;
    // The result is the deviation from 907 in percent: 907 gives 0, 1814 gives 100, and 1000 gives
    // about 10.25, shown on blue. At exactly 700 or 1500 the colour is already red.
    a.Testo = basic::CStr(Arrotondo((v - 907) * 100 / 907, 2)) + QLatin1Char('%');
    if (v > 700 && v < 1500) {
        a.Sfondo = forms::vbBlue;
        a.Colore = forms::vbWhite;
    } else {
        a.Sfondo = forms::vbRed;
        a.Colore = forms::vbBlack;
    }
    return a;
}

void DecodificoRispostaDatiLive(const Risposta& r) {
    // Saved first because the page's decoder can change CodiceAtteso, as PassoCommutazione does,
    // and the failure path needs the value on entry.
    const int16_t codiceIngresso = CodiceAtteso;
    // The open page's own record.
    if (const VoceFinestra* v = PaginaAperta(); v && v->RecordLive) {
        switch (r.Byte(2)) {
        case 0x20: case 0x37: case 0xA1: case 0xA3: case 0xA4: case 0xA6: case 0xA8: case 0xA9: case 0xC7:
            break;
        default:
            // Other identifiers are left alone with the time-out still running.
            return;
        }
        fermoTimeOut();
        // On success nothing is released here: the page's decoder must set PossoInviare or send a
        // command itself.
        if (!v->RecordLive(r)) FallimentoRisposta(codiceIngresso);
        return;
    }
    switch (r.Byte(2)) {
    case 0x20: case 0x37: case 0xA1: case 0xA3: case 0xA4: case 0xA6: case 0xA8: case 0xA9: case 0xC7:
        // A record no open page reads: the scheduler goes on.
        fermoTimeOut();
        PossoInviare = true;
        return;
    default:
        return;
    }
}

// ---- Status words ------------------------------------------------------------------

void DecodificoStatoCentralina(const Risposta& r, int16_t codiceIngresso) {
    fermoTimeOut();
    statoBlu();
    RecordValoriCanali& cur = TabellaValoriCanali[0];
    auto& w = cur.StatoCentralina;
    const VoceFinestra* aperta = PaginaAperta();
    bool conConteggio = true;
    if (r.Byte(2) == 0xCE) {
        w[0] = r.Byte(3);
        w[1] = r.Byte(4);
        // 999 stands for a word that was not received. Reply 0xCE has no error count, so the
        // indicator is left unchanged.
        w[2] = 5;
        w[3] = 1;
        w[4] = r.Byte(5);
        w[5] = r.Byte(6);
        w[6] = 999;
    } else if (aperta && aperta->LetturaParoleStato) {
        // The page reads the words itself; its record carries no stored-error
        // count, so the indicator keeps what it shows.
        if (!aperta->LetturaParoleStato(r)) {
            FallimentoRisposta(codiceIngresso);
            return;
        }
        conConteggio = false;
    } else {
        for (int i = 0; i <= 6; ++i) {
            // Bytes 3 to 9 fill words 0 to 6, and a byte beyond the end of the reply becomes 999.
            const std::optional<uint8_t> b = r.Leggo(3 + i);
            w[size_t(i)] = b ? int16_t(*b) : int16_t(999);
        }
    }
    if (conConteggio && w[6] != 999) {
        QByteArray indicatore(2, '\0');
        indicatore[1] = char(uint8_t(w[6]));
        AggiornoIndicatoreDiagnosi(Risposta(indicatore));
    }
    if (aperta && aperta->StatoCentralina) {
        // The page takes over the sequence here, including the release of PossoInviare.
        aperta->StatoCentralina(r, codiceIngresso);
        return;
    }
    PossoInviare = true;
}

// ---- Charts and recording -----------------------------------------------------------

bool AggiungoCampioneGrafici(const std::function<void()>& disegno) {
    if (IndiceBufferGrafico == -1) IndiceBufferGrafico = 2;  // position 1 keeps the gap
    const int i = std::clamp<int>(IndiceBufferGrafico, 1, kPuntiBlocco - 1);
    for (int k = 0; k < kProfiliGrafico; ++k) {
        const int16_t c = TabellaProfili[size_t(k)].CanaleProfilo;
        PuntoBuffer& punto = BufferGrafici[size_t(k)][size_t(i)];
        punto.Tempo = TempoCampione;
        // This huge value marks a point without a number; it stays when the cell is dashed or the
        // slot has no channel.
        punto.Valore = 1.79E+308;
        QString testo;
        if (c >= 0 && c < kCanaliRecord) {
            const auto cella = CellaCanale(c);
            // The buffer index has not moved yet, so the next sample overwrites this unfinished
            // position.
            if (!cella) return false;
            testo = *cella;
        } else if (c >= 100 && c < 100 + kCelleOBD) {
            testo = TabellaValoriOBD[size_t(c - 100)].Valore;
        } else {
            continue;
        }
        if (CellaNumerica(testo)) punto.Valore = ConvertoTestoInNumero(testo);
    }
    // With 10 samples per batch, positions up to 10 are filled, then the batch is drawn and
    // filling restarts at 1. The very first batch starts at 2 and holds 9.
    if (i < CampioniPerSecondo) {
        IndiceBufferGrafico = static_cast<int16_t>(i + 1);
        return true;
    }
    if (disegno) disegno();
    IndiceBufferGrafico = 1;
    return true;
}

std::optional<std::pair<double, double>> FinestraTempoSuccessiva(double tempo, double massimo) {
    if (!(tempo > massimo)) return std::nullopt;
    const DescrittoreCanale& c = TabellaCanali[49];
    const double ampiezza = c.Massimo - c.Minimo;
    // Fewer than two grid lines would make the division below fail.
    if (ampiezza <= 0 || c.LineeGriglia < 2) return std::nullopt;
    const double passo = ampiezza / (c.LineeGriglia - 1);
    // The new end is the first grid step strictly after the time. For a span of 0 to 60 with 7
    // lines the step is 10, so time 63 gives the window 10 to 70.
    const double nuovoMassimo = (std::floor(tempo / passo) + 1) * passo;
    return std::make_pair(nuovoMassimo - ampiezza, nuovoMassimo);
}

}  // namespace cadrix
