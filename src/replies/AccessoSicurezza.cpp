// RicevoAccessoSicurezza: the seed is answered with its key, the granted
// access with the tester identification (or the next step of "Bloc Diag").
#include "replies/GestoriServizio.h"

#include "base/Stato.h"
#include "link/ChiaveAccesso.h"
#include "link/Coda.h"
#include "link/Codici.h"
#include "link/Principale.h"
#include "platform/forms/Form.h"
#include "platform/forms/Timer.h"
#include "platform/forms/Units.h"
#include "link/Stato.h"
#include "platform/basic/Basic.h"
#include "platform/system/VersionInfo.h"
#include "replies/Passi.h"
#include "replies/Stato.h"

#include <initializer_list>
#include <utility>

namespace cadrix {

using namespace risposte;

namespace {

// The code of the first set flag, else `altrimenti`.
QString sigla(std::initializer_list<std::pair<bool, const char*>> voci, const char* altrimenti) {
    for (const auto& [vale, testo] : voci)
        if (vale) return QString::fromLatin1(testo);
    return QString::fromLatin1(altrimenti);
}

}  // namespace

QString CostruiscoIdentificazioneTester() {
    const FlagsEdizione& f = FlagEdizione;
    const QString cliente = sigla({{f.EdizioneDovrani, "DOV"}, {f.EdizioneQY, "QY "}, {f.EdizioneRVK, "RVK"}}, "KPZ");
    const QString prodotto = sigla({{f.Edizione10400, "104"},
                                    {f.EdizioneDiagV1, "DIA"},
                                    {f.EdizioneDiag, "DI2"},
                                    {f.EdizioneXJD, "XJD"},
                                    {f.EdizioneVK, "VK "},
                                    {f.EdizioneNRK, "NRK"},
                                    {f.EdizioneMarevo, "MRV"},
                                    {f.EdizioneTLVA, "TLVa"},
                                    {f.EdizioneRVK, "RVK"}},
                                   "STD");
    const system::VersionInfo& v = system::Version();
    const QString minore = (QStringLiteral("00") + basic::Format(v.Minor, QStringLiteral("#0"))).right(2).trimmed();
    const QString testo = cliente + prodotto + QString::number(v.Major) + QLatin1Char('.') + minore;
    return testo.left(10).leftJustified(10, QLatin1Char(' '));
}

void RicevoAccessoSicurezza(const Risposta& risposta) {
    const int16_t ingresso = CodiceAtteso;
    const std::optional<uint8_t> sotto = LeggoOFallisco(risposta, ingresso);
    if (!sotto) return;
    if (*sotto == 0x01 &&
        Tra(ingresso, {codice::ProgrammazioneAccesso, codice::CaricatoreAccesso, codice::SalvataggioAccesso,
                       codice::GuidatoAccesso, codice::LetturaCalibrazione, codice::CancellazioneAccesso})) {
        // A seed of fewer than four bytes is a failed reply.
        if (risposta.Lunghezza() < 6) {
            FallimentoRisposta(ingresso);
            return;
        }
        const QByteArray chiave = CalcoloChiaveAccesso(risposta.Parte(3, 4), FamigliaCentralina);
        if (chiave.size() != 4) {
            FallimentoRisposta(ingresso);
            return;
        }
        Fermo();
        Pausa();
        RichiesteSemeRipetute = 0;
        CodiceAtteso = int16_t(ingresso + 1);
        Invio(QByteArray("\x27\x02", 2) + chiave);
        return;
    }
    if (*sotto == 0x02 &&
        Tra(ingresso, {codice::ProgrammazioneChiave, codice::CaricatoreChiave, codice::SalvataggioChiave,
                       codice::GuidatoChiave, codice::CancellazioneChiave})) {
        Fermo();
        Pausa();
        IdentificazioneCentralina.IdentificazioneTester = CostruiscoIdentificazioneTester();
        CodiceAtteso = int16_t(ingresso + 1);
        Invio(QByteArray("\x3B\x98", 2) + IdentificazioneCentralina.IdentificazioneTester.toLatin1());
        return;
    }
    if (*sotto == 0x02 && ingresso == codice::BlocDiagChiave) {
        Fermo();
        Pausa();
        if (InvioProssimaRichiesta(SequenzaScrittura)) return;
        SequenzaScrittura.Indice = -1;
        Rilascio();
    }
}

}  // namespace cadrix
