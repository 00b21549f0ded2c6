/*
 * Works on the link's global state, not on an object: a step stops TimeOutReq, waits or sends
 * through InvioDiretto, and a finished flow leaves CodiceAtteso at -1 and PossoInviare true. Pages
 * are reached by window name through the Servizi() record, so no page class is needed here. The
 * byte builders only return requests or masks; sending them is up to the caller.
 */
#include "replies/Passi.h"

#include "base/Conversioni.h"
#include "base/Lingua.h"
#include "link/ParametriCollegamento.h"
#include "link/Principale.h"
#include "platform/forms/Form.h"
#include "platform/forms/Timer.h"
#include "platform/forms/Units.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "link/Trama.h"
#include "link/Attese.h"
#include "replies/Stato.h"

#include <limits>

namespace cadrix::risposte {

void Fermo() { Principale().TimeOutReq.SetEnabled(false); }

void Pausa() { AttendoSecondi(ParametriCollegamento.MsgSuccessivi); }

void Invio(const QByteArray& servizio, int32_t timeOutMs) { InvioDiretto(servizio, timeOutMs); }

void Rilascio() {
    ImpostoPuntatore(forms::vbDefault);
    PossoInviare = true;
    CodiceAtteso = -1;
}

void FinePasso(const char* finestra) {
    Fermo();
    Abilito(finestra);
    Rilascio();
}

// Unlike FinePasso it leaves the pointer alone, and it clears RichiestaCommutazione before the
// page is enabled.
EsitoRiga CommutazioneConfermata(const char* finestra) {
    Fermo();
    RichiestaCommutazione = -1;
    Abilito(finestra);
    CodiceAtteso = -1;
    PossoInviare = true;
    return EsitoRiga::Fatta;
}

void Abilito(const char* finestra, bool abilitata) {
    Servizio(Servizi().AbilitoPagina, QLatin1String(finestra), abilitata);
}

void Chiudo(const char* finestra, bool guidato) {
    Servizio(Servizi().ChiudoPaginaDi, QLatin1String(finestra), guidato);
}

QString Testo(const char* sezione, const char* chiave) {
    return LeggoTestoLingua(QLatin1String(sezione), QLatin1String(chiave));
}

bool Tra(int16_t codice, std::initializer_list<int16_t> codici) {
    for (int16_t c : codici)
        if (c == codice) return true;
    return false;
}

QByteArray Numero(double valore, int n, bool msb) { return ConvertoNumeroInByte(valore, int16_t(n), msb ? -1 : 0); }

QByteArray ScritturaBlocco(double blocco, const QByteArray& dati) {
    // The count is a single byte, so dati must not exceed 255 bytes: 256 would be announced as 0.
    return QByteArray("\x3B\xB7", 2) + Numero(blocco, 2) + char(uint8_t(dati.size())) + dati;
}

bool FamigliaEstesa() {
    const QString f = FamigliaCentralina;
    return f == QLatin1String("VLS") || f == QLatin1String("VLA") || f == QLatin1String("VLN") ||
           f == QLatin1String("Q31MY10") || f == QLatin1String("VLX");
}

QByteArray MascheraPrimoBlocco() {
    if (FamigliaEstesa()) return QByteArray(8, char(0xFF));
    return QByteArray(4, '\0') + QByteArray(4, char(0xFF));
}

// Block 1279 still gets eight 0xFF, block 1280 eight 0x00.
QByteArray MascheraSecondoGiro(double blocco) { return QByteArray(8, blocco >= 1280 ? '\0' : char(0xFF)); }

QByteArray RichiestaCancellazione(int32_t inizio, int32_t fine) {
    // For 0x010000 to 0x01FFFF the request is 31 02 01 00 00 01 FF FF.
    return QByteArray("\x31\x02", 2) + Numero(inizio, 3, true) + Numero(fine, 3, true);
}

bool MuovoFase(int passo) {
    // Added up as int, so that the range check sees the true sum: 32767 + 1 gives 32768, which is
    // refused instead of wrapping to a negative phase.
    const int nuova = int(FaseAutomappatura) + passo;
    if (nuova > std::numeric_limits<int16_t>::max() || nuova < std::numeric_limits<int16_t>::min()) return false;
    FaseAutomappatura = int16_t(nuova);
    return true;
}

}  // namespace cadrix::risposte
