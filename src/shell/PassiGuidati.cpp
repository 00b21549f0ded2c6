/*
 * Turns a step number of the guided session into a page code and opens that page. AproPassoGuidato
 * builds the list anew on each call, so the installation words as they stand decide which page a
 * number above 1 means. Running off either end of the list ends the session.
 */
#include "shell/PassiGuidati.h"

#include "calibration/Stato.h"
#include "platform/basic/Basic.h"
#include "pages/programming/Stato.h"
#include "link/Registro.h"
#include "link/Servizi.h"
#include "shell/Finestre.h"
#include "shell/SeqFasato.h"
#include "shell/Stato.h"

namespace cadrix {

namespace {

// An installation word held as a float, rounded to an integer before its bits are read.
int32_t parola(double valore) { return basic::CLng(valore); }

// A text without the placeholder comes back unchanged; the match is case-sensitive.
QString sostituiscoPrimo(const QString& testo, const QString& segnaposto, int numero) {
    const qsizetype i = testo.indexOf(segnaposto, 0, Qt::CaseSensitive);
    if (i < 0) return testo;
    return testo.left(i) + basic::Format(numero, QStringLiteral("#0")) + testo.mid(i + segnaposto.size());
}

}  // namespace

std::vector<int16_t> ElencoPassiGuidati(int16_t passo) {
    if (passo <= 1) return {kPassoInizio, kPassoImpianto};
    std::vector<int16_t> l{kPassoInizio, kPassoImpianto};
    const int32_t sensori = parola(ConfigurazioneSensori.Valore);
    // Both bits are needed: 0x22 adds the page, 0x02 or 0x20 alone does not.
    if ((sensori & 0x02) && (sensori & 0x20)) l.push_back(kPassoMAP);
    if (ParametriImpianto.SorgenteGiri.Valore > 0) l.push_back(kPassoGiri);
    if (parola(ConfigurazioneImpianto.Valore) & 0x08) l.push_back(kPassoPressBenz);
    // These four always close the full list, which thus has six steps without optional pages and
    // nine with all three.
    for (int16_t c : {kPassoPrimoSalvataggio, kPassoTaratura, kPassoSecondoSalvataggio, kPassoFine})
        l.push_back(c);
    return l;
}

void AproPassoGuidato(int16_t& passo) {
    const std::vector<int16_t> elenco = ElencoPassiGuidati(passo);
    // With six steps, 0 to 5 open a page and 6 ends the session. The return also skips the
    // unloading below, which would remove the menu just loaded.
    if (passo < 0 || passo >= static_cast<int16_t>(elenco.size())) {
        ModoGuidato = false;
        CaricoMenuPrincipale();
        return;
    }
    const int16_t codice = elenco[static_cast<size_t>(passo)];
    CodicePaginaPasso = codice;
    switch (codice) {
    case kPassoInizio: AproFinestra(FinestraDellaPagina(IdPagina::InizioTunnel)); break;
    case kPassoImpianto: AproFinestra(FinestraDellaPagina(IdPagina::T_Impianto)); break;
    case kPassoMAP: AproFinestra(FinestraDellaPagina(IdPagina::T_MAP)); break;
    case kPassoGiri: AproFinestra(FinestraDellaPagina(IdPagina::T_Giri)); break;
    case kPassoLambda: AproFinestra(FinestraDellaPagina(IdPagina::T_Lambda)); break;
    case kPassoPressBenz: AproFinestra(FinestraDellaPagina(IdPagina::T_PressBenz)); break;
    case kPassoPrimoSalvataggio: AproPassoSalvataggio(false); break;
    case kPassoTaratura: AproFinestra(FinestraDellaPagina(IdPagina::T_TPS)); break;
    case kPassoSecondoSalvataggio:
        AproPassoSalvataggio(true);
        break;
    case kPassoFine: AproFinestra(FinestraDellaPagina(IdPagina::FineTunnel)); break;
    default: break;
    }
    ScaricoMenuPrincipale();
}

// PassoGuidato counts from 0, hence the 1 added: at step 2 of 9, "xx/yy" reads 3/9.
QString SostituiscoSegnapostiPasso(const QString& testo) {
    QString r = sostituiscoPrimo(testo, QStringLiteral("xx"), PassoGuidato + 1);
    return sostituiscoPrimo(r, QStringLiteral("yy"), NumeroPassiGuidati);
}

}  // namespace cadrix
