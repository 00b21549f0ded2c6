// The identification replies 5A 80 and 5A 81 of any length and content, in any
// phase of the link and with an ECU table that holds the sample ECUs. The
// record keeps its fields' fixed widths; a reply too short for its fields
// leaves the flow to its time-out trap or is dropped.
#include "Ambiente.h"

#include "base/Stato.h"
#include "link/Gestori.h"
#include "link/ParametriCollegamento.h"
#include "link/Stato.h"
#include "platform/forms/Timer.h"
#include "link/Principale.h"
#include "shell/Stato.h"

using namespace cadrix;

namespace {

constexpr char kCodice[] = "H395A012";

bool larghezze(const RecordIdentificazione& id) {
    return id.CodiceHardware.size() == 14 && id.CodiceSoftware.size() == 11 && id.CodiceCalibrazione.size() == 11 &&
           id.VersioneBeta.size() == 6 && id.CodiceFirmwareVariatore.size() == 11 &&
           id.BetaFirmwareVariatore.size() == 5 && id.CodiceSoftwareVariatore.size() == 11 &&
           id.BetaSoftwareVariatore.size() == 5 && id.InfoC5.size() == 5 && id.InfoC6.size() == 8 &&
           id.IdentificazioneTester.size() == 10 && id.DataProgrammazione[0].size() == 10 &&
           id.DataProgrammazione[1].size() == 10 && id.InfoC11.size() == 11 && id.InfoC12.size() == 4 &&
           id.InfoC13.size() == 5 && id.CodiceMicroprocessore.size() == 4;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool pronto = [] {
        fuzz::Preparo(true);
        fuzz::PreparoTabellaCentraline();
        QVariantHash riga{{"CodiceDE", kCodice}, {"Tipo", "S&R"}, {"N_Cilindri", 4}, {"SparkAdv", 0}};
        for (const char* c : {"LockHard", "LockSoft", "Rpm", "Lambda1", "Lambda2", "DefLambda", "PetrolPress",
                              "PWMPompa", "EOBD", "Debimetro", "Dis_MessaPunto", "Dis_Prog", "Dis_Delete", "VSR"})
            riga.insert(QLatin1String(c), -1);
        fuzz::RigheCentraline(riga, {{"CodiceDE", kCodice}, {"Rpm", 1}, {"Map", 2}});
        LeggoParametriCollegamento(ParametriCollegamento, false);
        return true;
    }();
    (void)pronto;
    fuzz::Lettore in(data, size);
    fuzz::Azzero();
    const uint8_t stato = in.Byte(), conNome = in.Byte();
    CodiceAtteso = in.Intero16();
    FaseCollegamento = int16_t(stato & 3) - 1;
    IdentificazioneCompleta = stato & 4;
    PaginaAttiva = (stato & 8) ? IdPagina::VisInf : IdPagina::Menu;
    const bool estesa = stato & 0x10;
    QByteArray servizio = QByteArray("\x5A", 1) + QByteArray(1, char(estesa ? 0x81 : 0x80)) + in.Resto();
    if (stato & 0x20) servizio = servizio.left(2 + (stato >> 6) * 40);
    // Half the replies name the ECU of the table, so that its flows run too.
    if (conNome & 1 && servizio.size() >= 10) servizio.replace(2, 8, kCodice);

    const int16_t codicePrima = CodiceAtteso;
    if (estesa) RicevoIdentificazioneEstesa(servizio);
    else RicevoIdentificazione(servizio);
    fuzz::Giro();
    Verifico(larghezze(IdentificazioneCentralina));
    if (!estesa && servizio.size() < 64) {
        // Too short for the record: the trap brings the code back and fires soon.
        Verifico(CodiceAtteso == codicePrima);
        Verifico(Principale().TimeOutReq.Enabled() && Principale().TimeOutReq.Interval() == 200);
    }
    Principale().TimeOutReq.SetEnabled(false);
    Principale().InvioMessaggio.SetEnabled(false);
    return 0;
}
