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

namespace cadrix {

using namespace risposte;

QString CostruiscoIdentificazioneTester() {
    const FlagsEdizione& f = FlagEdizione;
    QString cliente = QStringLiteral("KPZ");
    if (f.EdizioneDovrani)
        cliente = QStringLiteral("DOV");
    else if (f.EdizioneQY)
        cliente = QStringLiteral("QY ");
    else if (f.EdizioneRVK)
        cliente = QStringLiteral("RVK");
    QString prodotto = QStringLiteral("STD");
    if (f.Edizione10400)
        prodotto = QStringLiteral("104");
    else if (f.EdizioneDiagV1)
        prodotto = QStringLiteral("DIA");
    else if (f.EdizioneDiag)
        prodotto = QStringLiteral("DI2");
    else if (f.EdizioneXJD)
        prodotto = QStringLiteral("XJD");
    else if (f.EdizioneVK)
        prodotto = QStringLiteral("VK ");
    else if (f.EdizioneNRK)
        prodotto = QStringLiteral("NRK");
    else if (f.EdizioneMarevo)
        prodotto = QStringLiteral("MRV");
    else if (f.EdizioneTLVA)
        prodotto = QStringLiteral("TLVa");
    else if (f.EdizioneRVK)
        prodotto = QStringLiteral("RVK");
    const system::VersionInfo& v = system::Version();
    const QString minore = (QStringLiteral("00") + basic::Format(v.Minor, QStringLiteral("#0"))).right(2).trimmed();
    const QString testo = cliente + prodotto + QString::number(v.Major) + QLatin1Char('.') + minore;
    return testo.left(10).leftJustified(10, QLatin1Char(' '));
}

void RicevoAccessoSicurezza(const Risposta& risposta) {
    const int16_t ingresso = CodiceAtteso;
    const std::optional<uint8_t> sotto = risposta.Leggo(2);
    if (!sotto) {
        FallimentoRisposta(ingresso);
        return;
    }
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
        ImpostoPuntatore(forms::vbDefault);
        CodiceAtteso = -1;
        SequenzaScrittura.Indice = -1;
        PossoInviare = true;
    }
}

}  // namespace cadrix
