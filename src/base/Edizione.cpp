/*
 * Turns the version comment into edition flags, and the flags into file names, folder, colour and
 * text suffix. ImpostoEdizione sets the shared FlagEdizione and ends by calling
 * ImpostoFileEdizione; the colour and suffix functions read the same flags, so they give the right
 * answer only after it has run. Several flags can be set together, which makes the order of the
 * tests in each function decide which edition wins.
 */
#include "base/Edizione.h"

#include "base/File.h"
#include "base/Ini.h"
#include "base/Stato.h"
#include "platform/basic/Basic.h"
#include "platform/system/VersionInfo.h"

namespace cadrix {
namespace {

// Red sits in the lowest byte: rgb(177, 189, 171) is 177 + 48384 + 11206656 = 11255217.
constexpr int32_t rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }

// "VK" present other than as the end of "RVK".
bool contieneVK(const QString& t) {
    // The search goes on after a rejected match: "RVK" alone gives false, but in "RVK VK" the
    // second match follows a space and gives true.
    for (int i = t.indexOf(QLatin1String("VK")); i >= 0; i = t.indexOf(QLatin1String("VK"), i + 1))
        if (i == 0 || t[i - 1] != 'R') return true;
    return false;
}

// A port number read from the port table: a whole number 1..255, else the default.
int16_t portaValida(const QString& testo, int16_t predefinita) {
    // Empty text, trailing letters and numbers too large for an int all fail in toInt and give the
    // default, as do 0 and 256; " 7 " gives 7.
    const QString t = testo.trimmed();
    bool ok = false;
    const int n = t.toInt(&ok, 10);
    if (!ok || n < 1 || n > 255) return predefinita;
    return static_cast<int16_t>(n);
}

}  // namespace

// CartellaApplicazione must be set before this call, because a comment holding ZLT reads the port
// table from the program folder and may create it there.
void ImpostoEdizione() {
    // Starting from cleared flags keeps a second call from adding to the results of the first.
    FlagEdizione = {};
    CartellaMappe = QStringLiteral("KPZ_MAPS");
    NomeIniProdotti.clear();
    NomeDatabaseSensori.clear();
    NomeDatabaseEOBD.clear();

    // The comment is upper-cased once, so the tokens match in any letter case. They match anywhere
    // in the text, not only as whole words.
    const QString c = system::Version().Comments.toUpper().trimmed();
    auto ha = [&](const char* token) { return c.contains(QLatin1String(token)); };
    FlagsEdizione& f = FlagEdizione;

    if (ha("ZLT")) {
        f.EdizioneZLT = true;
        LeggoPorteZLT(PorteZLT);
    }
    if (ha("NRK")) f.EdizioneNRK = true;

    bool guardaDiag = true;
    if (ha("QY")) {
        f.EdizioneQY = true;
    } else if (contieneVK(c)) {
        f.EdizioneVK = true;
        // A VK comment without QY leaves both diagnostic flags off, even when it holds DIAG.
        guardaDiag = false;
    }
    if (guardaDiag) {
        // DIAGV1 also contains DIAG, so the longer token has to be tested first.
        if (ha("DIAGV1")) f.EdizioneDiagV1 = true;
        else if (ha("DIAG")) f.EdizioneDiag = true;
    }

    // At most one flag of this group is set, the first that matches. It is independent of the
    // tests above, so QY and RVK can both be on.
    if (ha("XJD")) f.EdizioneXJD = true;
    else if (ha("KITBRX")) f.EdizioneKitBRX = true;
    else if (ha("DOVRANI")) f.EdizioneDovrani = true;
    else if (ha("MAREVO")) f.EdizioneMarevo = true;
    else if (ha("TLVA")) f.EdizioneTLVA = true;
    else if (ha("RVK")) f.EdizioneRVK = true;

    if (ha("10400")) f.Edizione10400 = true;

    // Must come last, since the names are worked out from the flags set above.
    ImpostoFileEdizione();
}

void ImpostoFileEdizione() {
    const FlagsEdizione& f = FlagEdizione;
    const bool nrk = f.EdizioneNRK;
    auto n = [nrk](const char* semplice, const char* conNrk) {
        return QString::fromLatin1(nrk ? conNrk : semplice);
    };
    // This edition has fixed names, so the NRK flag changes nothing here.
    if (f.EdizioneKitBRX) {
        NomeDatabaseSensori = QStringLiteral("Lunavia_SENSORS.MDB");
        NomeDatabaseEOBD = QStringLiteral("Lunavia_EOBD.MDB");
        NomeDatabaseDiagnosi = QStringLiteral("Lunavia_DIAGNOSTIC.MDB");
        NomeIniProdotti = QStringLiteral("Lunavia_ECUs.INI");
        CartellaMappe = QStringLiteral("KitBRX_MAPS");
        NomeIniImpostazioni = QStringLiteral("Lunavia_Init1.INI");
        NomeIniCollegamento = QStringLiteral("Lunavia_Init2.INI");
    } else if (const char* sigla = f.EdizioneDovrani ? "DOVRANI" : f.EdizioneQY ? "QY" : f.EdizioneRVK ? "RVK" : nullptr) {
        // Every file named after the edition.
        const QString e = QString::fromLatin1(sigla);
        // Only the sensor and EOBD databases carry the NRK mark: QY with NRK gives
        // SENSORIQY_NRK.MDB and QY_EOBD_NRK.MDB, but still QY_DIAGNOSTIC.MDB.
        const QString conNrk = nrk ? QStringLiteral("_NRK") : QString();
        NomeDatabaseSensori = QStringLiteral("SENSORI") + e + conNrk + QStringLiteral(".MDB");
        NomeDatabaseEOBD = e + QStringLiteral("_EOBD") + conNrk + QStringLiteral(".MDB");
        NomeDatabaseDiagnosi = e + QStringLiteral("_DIAGNOSTIC.MDB");
        NomeIniProdotti = e + QStringLiteral("_ECUs.INI");
        CartellaMappe = e + QStringLiteral("_MAPS");
        NomeIniImpostazioni = e + QStringLiteral("_Init1.INI");
        NomeIniCollegamento = e + QStringLiteral("_Init2.INI");
    } else {
        NomeDatabaseSensori = n("SENSORIVLK.MDB", "SENSORIVLK_NRK.MDB");
        NomeDatabaseEOBD = n("EOBD.MDB", "EOBD_NRK.MDB");
        NomeDatabaseDiagnosi = QStringLiteral("DIAGNOSTICAVLK.MDB");
        NomeIniProdotti = QStringLiteral("PRODOTTI_VLK.INI");
        CartellaMappe = f.EdizioneXJD ? QStringLiteral("XJD") : QStringLiteral("KPZ_MAPS");
        NomeIniImpostazioni = QStringLiteral("CADRIXVLK.INI");
        NomeIniCollegamento = QStringLiteral("PARAM5B.INI");
    }
    // These four values are the same for every edition.
    BaseTempiCentralina = 8.0;
    EsponenteScala = 9;
    EstensioneImmagineMappa = QStringLiteral(".MSR");
    EstensioneFileMappa = QStringLiteral(".FSR");
}

// The DIAGV1 flag is looked at first and hides the suffix of any other edition set with it.
QString SuffissoTestiEdizione() {
    const FlagsEdizione& e = FlagEdizione;
    return QLatin1String(e.EdizioneDiagV1    ? "DIAGNOSTIC"
                         : e.EdizioneKitBRX  ? "BRX"
                         : e.EdizioneDovrani ? "DOVRANI"
                         : e.EdizioneQY      ? "QY"
                         : e.EdizioneRVK     ? "RVK"
                                             : "");
}

int32_t CalcoloColoreSfondo() {
    const FlagsEdizione& f = FlagEdizione;
    if (f.EdizioneKitBRX) return rgb(177, 189, 171);
    if (f.EdizioneDovrani) return rgb(171, 234, 252);
    if (f.EdizioneQY || f.EdizioneRVK) return rgb(232, 232, 232);
    return rgb(146, 206, 235);
}

void LeggoPorteZLT(std::array<PortaZLT, 4>& porte) {
    struct Voce {
        const char* chiave;
        const char* predefinito;
        int indice;
    };
    static constexpr Voce voci[] = {
        {"S&R_QVR", "1", 3}, {"S&R", "2", 0}, {"TDX", "3", 1}, {"MY07", "4", 2}};
    const QString file = IniPorteZLT();
    // The defaults are written only when the file is missing. A key absent from an existing file
    // just reads as its default and is not added.
    if (!VerificoEsistenzaFile(file, kSoloFile))
        for (const Voce& v : voci)
            ScrivoIni(file, QStringLiteral("ZLT"), QLatin1String(v.chiave), QLatin1String(v.predefinito));
    for (const Voce& v : voci) {
        const QString testo = LeggoIni(file, QStringLiteral("ZLT"), QLatin1String(v.chiave),
                                       QLatin1String(v.predefinito));
        // The slot comes from the entry and not from its place in the list: S&R_QVR is listed
        // first but fills slot 3.
        porte[v.indice].NomeTipo = QLatin1String(v.chiave);
        porte[v.indice].Porta = portaValida(testo, static_cast<int16_t>(QByteArray(v.predefinito).toInt()));
    }
    TipoCentralinaZLT = 3;
    EdizioneSceltaZLT = 0;
}

}  // namespace cadrix
