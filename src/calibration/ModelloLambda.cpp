/*
 * Moves the lambda page's values between the working image, the ECU's block 0xBA and the model,
 * where each of the two probes has five fields and both share the installation words. campiSonda
 * fixes the field order for all transfers, so image records, outgoing blocks and replies stay
 * aligned. Loading and decoding set the current and read copies together, while saving updates the
 * read copies through callbacks tied to the outcome. A block carries one probe, named by its first
 * byte, so a full write takes up to two sequence entries.
 */
#include "calibration/ModelloLambda.h"

#include "base/Conversioni.h"
#include "base/File.h"
#include "base/Stato.h"
#include "calibration/Descrittori.h"
#include "calibration/ImmagineMappa.h"
#include "calibration/ParoleImpianto.h"
#include "calibration/ScritturaBlocchi.h"
#include "link/Coda.h"
#include "link/Servizi.h"
#include "link/Stato.h"

#include <vector>

namespace cadrix {

namespace {

constexpr int32_t kPrimoRecordSonda = 260;
constexpr int kLunghezzaBloccoLambda = 15;  // 61 BA and 13 bytes

// Probes are 6 records apart and use five of them: 260-264 for probe 0, 266-270 for probe 1. Field
// 2 of probe 1 is 260 + 6 + 2 = 268.
int32_t recordSonda(int sonda, int campo) { return kPrimoRecordSonda + 6 * sonda + campo; }

// The five fields of a probe in record (and block) order.
std::array<RecordParametroTaratura*, 5> campiSonda(SondaLambda& s) {
    // Index 0 is the one-byte option word and 1-4 are two-byte values; the block writer and the
    // decoder treat index 0 apart for that reason.
    return {&s.OpzioniSonda, &s.LambdaMinSonda, &s.LambdaMaxSonda, &s.SogliaInferioreSonda, &s.SogliaSuperioreSonda};
}

void lettoLambda(RecordParametroTaratura& r, double v) {
    r.Valore = v;
    r.ValoreLetto = v;
}

}  // namespace

bool CaricoParametriLambda(const QString& percorso) {
    FileImmagine f;
    if (!f.AproSeEsiste(percorso, true)) return false;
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

EsitoSalvataggio SalvoParametriLambda(const QString& percorso, bool disabilita0, bool disabilita1) {
    if (!VerificoEsistenzaFile(percorso, kSoloFile)) return EsitoSalvataggio::ImmagineMancante;
    FileImmagine f;
    if (!f.Apro(percorso)) return EsitoSalvataggio::ErroreScrittura;
    SalvataggioImmagine s(f);
    RecordParametroTaratura& c = ConfigurazioneImpiantoLambda;
    // Of the three shared words just this one is saved; 162 and 164 are loaded for use in the
    // block.
    s.Scrivo(163, c.Valore);
    // The image receives the word with kBitCaricamento as it stands. The bit is cleared in both
    // copies afterwards, so the clearing does not look like a change.
    s.Dopo([&c] {
        c.Valore = ConBit(c.Valore, kBitCaricamento, false);
        c.ValoreLetto = c.Valore;
    });
    for (int p = 0; p < 2; ++p) {
        auto campi = campiSonda(ParametriSonde[size_t(p)]);
        for (int k = 0; k < 5; ++k) {
            RecordParametroTaratura& r = *campi[size_t(k)];
            s.Scrivo(recordSonda(p, k), r.Valore);
            s.Dopo([&r] { r.ValoreLetto = r.Valore; });
        }
        // Done while the image is open and before Chiudo, so that a failed service call fails the
        // save and no read copy moves.
        if (((p == 0 && disabilita0) || (p == 1 && disabilita1)) && s.Riuscito() &&
            !RisultatoServizio(Servizi().DisabilitoDiagnosiSonda, true, f, int16_t(p)))
            s.Fallito();
    }
    const EsitoSalvataggio e = s.Chiudo();
    if (e == EsitoSalvataggio::Salvato && !ModoFuoriLinea) ImmagineModificata = !ModoGuidato;
    return e;
}

int16_t MandoParametriLambda(uint8_t uso, int16_t slot, bool differito, int16_t codiceRichiesta) {
    if (uso > 1) {
        // No block: the end mark at the slot.
        if (slot >= 0 && slot < kVociSequenza) SequenzaScrittura.Codici[size_t(slot)] = -1;
        // Restarts the sequence at entry 0 unless the caller still has entries to add.
        if (!differito) SequenzaScrittura.Indice = 0;
        return slot;
    }
    // A probe the ECU lacks was never read: its block is not written.
    const bool lambda1 = CaratteristicheCentralina.Lambda1 != 0, lambda2 = CaratteristicheCentralina.Lambda2 != 0;
    std::vector<int> sonde;
    // When the ECU reports neither probe, both are written; otherwise just the reported ones.
    for (int p = 0; p < 2; ++p)
        if ((p == 0 ? lambda1 : lambda2) || (!lambda1 && !lambda2)) sonde.push_back(p);
    int16_t voce = slot;
    for (int p : sonde) {
        // Earlier blocks are stored as deferred and the last one follows the caller's wish, so the
        // sequence cannot start with a probe missing.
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
    // The first slot after the blocks: two probes from slot 5 fill 5 and 6 and return 7, where the
    // caller can continue.
    return voce;
}

bool DecodificoBloccoSonda(const Risposta& r) {
    if (!r.Contiene(kLunghezzaBloccoLambda)) return false;

    // Header words first, the probe after them.
    int pos = 3;
    // Positions count from 1, so reading begins at byte 3, after 61 BA. Each call moves on by the
    // width read, which makes the order of the calls part of the format.
    auto campo = [&](int larghezza) {
        const double v = ConvertoByteInNumero(r.Parte(pos, larghezza));
        pos += larghezza;
        return v;
    };
    for (RecordParametroTaratura* x :
         {&NumeroSondaLetta, &ConfigurazioneImpiantoLambda, &ConfigurazioneSensoriLambda, &SorgenteGiriLambda})
        lettoLambda(*x, campo(x->NumByte > 0 ? x->NumByte : 1));
    // The reply says which probe it describes, and the value is checked before it is used as an
    // array index.
    const double k = NumeroSondaLetta.Valore;
    if (k != 0 && k != 1) return false;
    auto campi = campiSonda(ParametriSonde[size_t(k)]);
    lettoLambda(*campi[0], campo(campi[0]->NumByte > 0 ? campi[0]->NumByte : 1));
    // The four limits are signed 16-bit values, so a raw 65535 is stored as -1; the option word
    // above stays unsigned.
    for (int i = 1; i < 5; ++i) lettoLambda(*campi[size_t(i)], ConvertoInteroConSegno(campo(2)));
    return true;
}

// These widths add up to the 13 bytes after 61 BA: 4 x 1 for the probe number and shared words, 1
// for the options, 4 x 2 for the limits.
void DescrittoriSonde() {
    using namespace descrittori;
    for (auto* r : {&NumeroSondaLetta, &ConfigurazioneImpiantoLambda, &ConfigurazioneSensoriLambda,
                    &SorgenteGiriLambda})
        ImpostoDescrittore(*r, SenzaFormato, 1);
    for (auto& s : ParametriSonde) {
        ImpostoDescrittore(s.OpzioniSonda, SenzaFormato, 1);
        for (auto* r : {&s.LambdaMinSonda, &s.LambdaMaxSonda, &s.SogliaInferioreSonda,
                        &s.SogliaSuperioreSonda})
            ImpostoDescrittore(*r, F0, 2);
    }
}

}  // namespace cadrix
