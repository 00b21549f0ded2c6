/*
 * Gives the calibration pages their common steps for polling, leaving, saving and recovering from
 * a lost reply. A menu exit takes two calls: ChiedoUscitaTaratura gets the answer, then
 * EseguoUscitaTaratura packs it with the page's callbacks into an UscitaPagina. ImmagineSalvata
 * turns a save's outcome into the true or false that such a callback returns.
 */
#include "pages/guided/PagineTaratura.h"

#include "base/Lingua.h"
#include "base/MsgBox1.h"
#include "base/Stato.h"
#include "calibration/Stato.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "link/Trama.h"
#include "pages/comune/Pagina.h"
#include "platform/forms/Form.h"
#include "platform/forms/MenuKeyFace.h"
#include "platform/forms/MsgBox.h"
#include "replies/Passi.h"

namespace cadrix {

void ImpostoListaCiclicaTaratura(const QByteArray& blocco) {
    ImpostoInterrogazione({blocco, RichiestaStatoCentralina()}, 250, 2000);
}

DomandaUscita ChiedoUscitaTaratura(bool diagnosi, bool chiedoDiagnosi, int16_t predefinito90) {
    const QString titolo = LeggoTestoLingua(QLatin1String(kSezioneSegnalazioni), QStringLiteral("TITOLO_1"));
    auto chiedo = [&titolo](int n, int16_t predefinito) {
        return VisualizzoMessaggio(
            LeggoTestoLingua(QLatin1String(kSezioneSegnalazioni), QStringLiteral("SEGNALAZIONE_%1").arg(n)), 35, titolo,
            predefinito);
    };
    // `Diagnosi` stays empty unless question 90 was answered Yes or No, so a caller must test it
    // before use.
    DomandaUscita d;
    if (!diagnosi) {
        d.Risposta = ChiedoUscita();
    } else if (FlagEdizione.EdizioneNRK) {
        d.Risposta = ChiedoUscita();
        if (chiedoDiagnosi && d.Risposta == forms::vbYes) {
            const int16_t r2 = chiedo(90, predefinito90);
            if (r2 == forms::vbCancel) d.Risposta = forms::vbCancel;
            else d.Diagnosi = r2 == forms::vbYes;
        }
    } else {
        d.Risposta = ChiedoUscita("SEGNALAZIONE_85");
    }
    return d;
}

bool EseguoUscitaTaratura(int16_t risposta, int16_t uscita, const std::function<void()>& scrivo,
                          const std::function<bool()>& salvo, const std::function<void()>& scarto,
                          const std::function<bool()>& preparo, bool scartoAttende) {
    if (risposta != forms::vbYes && risposta != forms::vbNo) return false;
    UscitaPagina u;
    u.cambiata = true;
    u.opzione = PosizioneMenu.Opzione;
    // The user has already answered, so the stored answer is handed over and no second question
    // appears.
    u.domanda = [risposta] { return risposta; };
    u.preparo = preparo;
    // Captured by copy, as the reference parameter may be gone when the step runs.
    u.scrivo = [scrivo] {
        scrivo();
        return true;
    };
    u.confermo = salvo;
    u.ripristino = scarto;
    u.ripristinoAttende = scartoAttende;
    u.codici = {uscita};
    EscoDallaPagina(u);
    return true;
}

bool ImmagineSalvata(EsitoSalvataggio esito) {
    if (esito != EsitoSalvataggio::ErroreScrittura) return true;
    const QString sezione = QLatin1String(kSezioneSegnalazioni);
    VisualizzoMessaggio(LeggoTestoLingua(QStringLiteral("TranRil"), QStringLiteral("IMMAGINENONSCRITTA")), 48,
                        LeggoTestoLingua(sezione, QStringLiteral("TITOLO_1")), 0);
    return false;
}

void TimeOutTaratura(forms::Form* pagina, int16_t primo, int16_t ultimo, const std::function<void()>& ripristino) {
    // Done before the range test, so a time-out of any other request also gives the page back.
    if (pagina) pagina->SetEnabled(true);
    if (CodiceAtteso < primo || CodiceAtteso > ultimo) return;
    // The sequence is dropped before `ripristino`, which therefore finds none pending.
    SequenzaScrittura.Indice = -1;
    SequenzaScrittura.Codici[0] = -1;
    if (pagina) ripristino();
}

void MostroPaginaTaratura(const std::function<std::unique_ptr<forms::Form>()>& nuova) {
    AproPagina(nuova, Apertura::Intera);
}

}  // namespace cadrix
