#include "calibration/ModelloLambda.h"

#include "base/Conversioni.h"
#include "base/File.h"
#include "calibration/CaratteristicheImpianto.h"
#include "calibration/ImmagineMappa.h"
#include "calibration/ParoleImpianto.h"
#include "calibration/ScritturaBlocchi.h"
#include "calibration/Stato.h"
#include "calibration/RisposteBlocchi.h"
#include "link/Attese.h"
#include "link/Codici.h"
#include "link/Coda.h"
#include "link/ParametriCollegamento.h"
#include "link/Principale.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "platform/forms/Form.h"
#include "platform/forms/Timer.h"
#include "base/Stato.h"

#include <vector>

namespace cadrix {

namespace {

constexpr int32_t kPrimoRecordSonda = 260;
constexpr int kLunghezzaBloccoLambda = 15;  // 61 BA and 13 bytes

int32_t recordSonda(int sonda, int campo) { return kPrimoRecordSonda + 6 * sonda + campo; }

// The five fields of a probe in record (and block) order.
std::array<RecordParametroTaratura*, 5> campiSonda(SondaLambda& s) {
    return {&s.OpzioniSonda, &s.LambdaMinSonda, &s.LambdaMaxSonda, &s.SogliaInferioreSonda, &s.SogliaSuperioreSonda};
}

void lettoLambda(RecordParametroTaratura& r, double v) {
    r.Valore = v;
    r.ValoreLetto = v;
}

void armoTimeOutLambda() {
    forms::Timer& t = Principale().TimeOutReq;
    t.SetEnabled(false);
    t.SetInterval(200);
    t.SetEnabled(true);
}

// The end of the lambda page's reads.
void fineLettureLambda() {
    ImpostoPuntatore(forms::vbDefault);
    CodiceAtteso = codice::Nessuno;
    SequenzaScrittura.Indice = -1;
    ApplicoCaratteristicheLambda();
    AbilitoPaginaAperta();
    SondaCorrente = 0;
    if (ModoGuidato) {
        if (BitParola(ConfigurazioneImpianto.Valore, kBitLambda1)) SondaCorrente = 0;
        else if (BitParola(ConfigurazioneImpianto.Valore, kBitLambda2)) SondaCorrente = 1;
    }
    PossoInviare = true;
    // The page shows the probe read (and in the guided session goes on).
    DopoBlocco(0xBA);
}

}  // namespace

bool CaricoParametriLambda(const QString& percorso) {
    if (!VerificoEsistenzaFile(percorso, kSoloFile)) return false;
    FileImmagine f;
    if (!f.Apro(percorso, true)) return false;
    lettoLambda(ConfigurazioneImpiantoLambda, f.Valore(163));
    lettoLambda(ConfigurazioneSensoriLambda, f.Valore(164));
    lettoLambda(SorgenteGiriLambda, f.Valore(162));
    for (int p = 0; p < 2; ++p) {
        auto campi = campiSonda(ParametriSonde[size_t(p)]);
        for (int k = 0; k < 5; ++k) lettoLambda(*campi[size_t(k)], f.Valore(recordSonda(p, k)));
    }
    f.Chiudo();
    return true;
}

void SalvoParametriLambda(const QString& percorso, bool disabilita0, bool disabilita1) {
    if (!VerificoEsistenzaFile(percorso, kSoloFile)) return;
    FileImmagine f;
    if (!f.Apro(percorso)) return;
    RecordParametroTaratura& c = ConfigurazioneImpiantoLambda;
    f.Scrivo(163, c.Valore);
    c.Valore = ConBit(c.Valore, kBitCaricamento, false);
    c.ValoreLetto = c.Valore;
    for (int p = 0; p < 2; ++p) {
        auto campi = campiSonda(ParametriSonde[size_t(p)]);
        for (int k = 0; k < 5; ++k) {
            RecordParametroTaratura& r = *campi[size_t(k)];
            f.Scrivo(recordSonda(p, k), r.Valore);
            r.ValoreLetto = r.Valore;
        }
        if ((p == 0 && disabilita0) || (p == 1 && disabilita1))
            Servizio(Servizi().DisabilitoDiagnosiSonda, f, int16_t(p));
    }
    f.Chiudo();
    if (!ModoFuoriLinea) ImmagineModificata = !ModoGuidato;
}

int16_t MandoParametriLambda(uint8_t uso, int16_t slot, bool differito, int16_t codiceRichiesta) {
    if (uso > 1) {
        // No block: the end mark at the slot.
        if (slot >= 0 && slot < kVociSequenza) SequenzaScrittura.Codici[size_t(slot)] = -1;
        if (!differito) SequenzaScrittura.Indice = 0;
        return slot;
    }
    // A probe the ECU lacks was never read: its block is not written.
    const bool lambda1 = CaratteristicheCentralina.Lambda1 != 0, lambda2 = CaratteristicheCentralina.Lambda2 != 0;
    std::vector<int> sonde;
    for (int p = 0; p < 2; ++p)
        if ((p == 0 ? lambda1 : lambda2) || (!lambda1 && !lambda2)) sonde.push_back(p);
    int16_t voce = slot;
    for (int p : sonde) {
        const bool ultimo = p == sonde.back();
        ScrivoBlocco(0xBA, voce++, ultimo ? differito : true, codiceRichiesta, [&](BloccoScrittura& b) {
            b.Campo(p, NumeroSondaLetta.NumByte > 0 ? NumeroSondaLetta.NumByte : 1, false);
            for (const RecordParametroTaratura* r :
                 {&ConfigurazioneImpiantoLambda, &ConfigurazioneSensoriLambda, &SorgenteGiriLambda})
                b.Campo(ValoreDaInviare(*r, uso), r->NumByte, false);
            auto campi = campiSonda(ParametriSonde[size_t(p)]);
            b.Campo(ValoreDaInviare(*campi[0], uso), campi[0]->NumByte, false);
            for (int k = 1; k < 5; ++k) b.Campo(ValoreDaInviare(*campi[size_t(k)], uso), campi[size_t(k)]->NumByte);
        });
    }
    return voce;
}

bool PreparoLettureLambda() {
    SequenzaRichieste& s = SequenzaScrittura;
    size_t i = 0;
    for (int p = 0; p < 2; ++p) {
        const bool presente = p == 0 ? CaratteristicheCentralina.Lambda1 : CaratteristicheCentralina.Lambda2;
        if (!presente) continue;
        s.Messaggi[i] = QByteArray::fromHex("21BA") + char(p);
        s.Codici[i] = codice::LetturaLambda;
        s.TimeOut[i] = 2000;
        ++i;
    }
    s.Codici[i] = -1;
    s.Indice = 0;
    return i > 0;
}

bool DecodificoBloccoSonda(const Risposta& r) {
    if (!r.Contiene(kLunghezzaBloccoLambda)) return false;

    // Header words first, the probe after them.
    int pos = 3;
    auto campo = [&](int larghezza) {
        const double v = ConvertoByteInNumero(r.Parte(pos, larghezza));
        pos += larghezza;
        return v;
    };
    for (RecordParametroTaratura* x :
         {&NumeroSondaLetta, &ConfigurazioneImpiantoLambda, &ConfigurazioneSensoriLambda, &SorgenteGiriLambda})
        lettoLambda(*x, campo(x->NumByte > 0 ? x->NumByte : 1));
    const double k = NumeroSondaLetta.Valore;
    if (k != 0 && k != 1) return false;
    auto campi = campiSonda(ParametriSonde[size_t(k)]);
    lettoLambda(*campi[0], campo(campi[0]->NumByte > 0 ? campi[0]->NumByte : 1));
    for (int i = 1; i < 5; ++i) lettoLambda(*campi[size_t(i)], ConvertoInteroConSegno(campo(2)));
    return true;
}

bool GestoreBloccoBA(const Risposta& r) {
    Principale().TimeOutReq.SetEnabled(false);
    if (PaginaAttiva != IdPagina::T_Lambda || CodiceAtteso != codice::LetturaLambda) {
        armoTimeOutLambda();
        return true;
    }
    if (!DecodificoBloccoSonda(r)) return false;
    AttendoSecondi(ParametriCollegamento.MsgSuccessivi);
    if (InvioProssimaRichiesta(SequenzaScrittura)) return true;
    fineLettureLambda();
    return true;
}

}  // namespace cadrix
