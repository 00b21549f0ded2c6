#include "app/Avvio.h"

#include "base/Avvisi.h"
#include "base/Edizione.h"
#include "base/File.h"
#include "base/Impostazioni.h"
#include "base/Ini.h"
#include "base/Lingua.h"
#include "base/AzzeroStato.h"
#include "app/Calendario.h"
#include "link/Servizi.h"
#include "app/PaginaInizio.h"
#include "base/Stato.h"
#include "obd/TabellaPID.h"
#include "shell/StatoGlobale.h"
#include "link/Attese.h"
#include "link/ParametriCollegamento.h"
#include "link/Scheduler.h"
#include "link/Stato.h"
#include "platform/basic/Basic.h"
#include "platform/forms/Form.h"
#include "platform/profile/Profile.h"
#include "platform/system/Clock.h"
#include "platform/system/Program.h"
#include "platform/system/RecordFile.h"
#include "platform/system/VersionInfo.h"
#include "shell/MDISeqF.h"

#include <QDir>
#include <QFile>

namespace cadrix {
namespace {

void MostroFinestraPrincipale() {
    // Splash page in the Dovrani and QY editions, then the main window.
    if (FlagEdizione.EdizioneDovrani || FlagEdizione.EdizioneQY) {
        MostroPaginaInizio();
        forms::DoEvents();
        AttendoSecondi(1);
        MostroMDISeqF();
        ChiudoPaginaInizio();
    } else {
        MostroMDISeqF();
    }
}

// A second start says so, in the language of the settings; it leaves the
// shared state as it was (the choice of language only reads files).
void AvvisoSecondoAvvio(const QString& cartella) {
    const QString cartellaPrima = CartellaApplicazione, linguaPrima = LinguaCorrente;
    CartellaApplicazione = cartella;
    ImpostoEdizione();  // the settings file of the edition names the language
    ScelgoLingua();
    MostroAvviso(Avviso::GiaInEsecuzione);
    CartellaApplicazione = cartellaPrima;
    LinguaCorrente = linguaPrima;
}

}  // namespace

uint8_t CalcoloSeparatoreDecimale() {
    const QString t = basic::CStr(10.4);
    return t.size() >= 3 ? static_cast<uint8_t>(t[2].unicode() & 0xFF) : 46;
}

QDate DataRiferimentoOrologio() {
    const QString t = system::Version().LegalCopyright.trimmed();
    QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid()) d = QDate::fromString(t, QStringLiteral("d/M/yyyy"));
    return d;
}

bool Main() {
    AzzeroStato();
    const QString cartella = system::ProgramFolder();
    QDir::setCurrent(cartella);
    SeparatoreDecimale = CalcoloSeparatoreDecimale();
    if (!system::AcquireSingleInstance()) {
        AvvisoSecondoAvvio(cartella);
        return false;
    }

    CartellaApplicazione = cartella.trimmed();
    while (CartellaApplicazione.endsWith('/') || CartellaApplicazione.endsWith('\\'))
        CartellaApplicazione.chop(1);

    ImpostoEdizione();
    ScelgoLingua();
    VerificoFileLingua();

    // Clock check: today not later than the reference date (taken as its midnight).
    if (const QDate riferimento = DataRiferimentoOrologio(); riferimento.isValid()) {
        if (clock::Now() <= QDateTime(riferimento, QTime(0, 0))) {
            const int16_t tasto = RisultatoServizio(Servizi().MostroCalendario, int16_t{5}, riferimento);
            if (tasto == 3) return false;
        }
    }

    for (const QString& p : {PercorsoProgramma(CartellaMappe + QStringLiteral("/CNG/")),
                             PercorsoProgramma(QStringLiteral("USER_MAPS/CNG/")),
                             PercorsoProgramma(QStringLiteral("USER_MAPS/LPG/")),
                             PercorsoProgramma(CartellaMappe + QStringLiteral("/LPG/"))})
        CreoPercorso(p);
    // A program folder that cannot be written is said once, here.
    if (const QString perche = system::RecordFile::CannotWriteIn(CartellaApplicazione); !perche.isEmpty())
        MostroAvviso(Avviso::CartellaNonScrivibile, CartellaApplicazione, perche);

    for (const char* f : {"MESSAGGI.TXT", "CDXMAPPA.TMP", "CDXDIAGNOSI.TMP"}) {
        const QString percorso = PercorsoProgramma(QLatin1String(f));
        if (VerificoEsistenzaFile(percorso, kSoloFile))
            for (const QString& n : ElencoFile(percorso, kSoloFile)) QFile::remove(PercorsoProgramma(n));
    }
    profile::RemoveUnfinishedWrites(CartellaApplicazione);

    CreoIniImpostazioni();
    // ImpostoColoriTasti: the main-menu key colours, here when the main menu exists.
    InizializzoStatoGlobale();
    CostruiscoTabellaPID();

    MostroFinestraPrincipale();
    // The main menu reads the link parameters at every load; reading them here
    // too makes the link file exist from the first start.
    LeggoParametriCollegamento(ParametriCollegamento, false);
    CancelloIdentificazione();
    return true;
}

}  // namespace cadrix
