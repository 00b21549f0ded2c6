#include "link/TabellaMenu.h"

#include "base/Stato.h"
#include "link/Identificazione.h"
#include "link/Stato.h"
#include "platform/basic/Basic.h"

namespace cadrix {
namespace {

// The edition terms of the rules.
struct Termini {
    bool NRK, VK, DiagV1, Diag, XJD, Marevo, TLVA;
    bool E;  // an edition that calibrates
    bool H;
};

Termini termini() {
    const FlagsEdizione& f = FlagEdizione;
    Termini t{f.EdizioneNRK, f.EdizioneVK, f.EdizioneDiagV1, f.EdizioneDiag,
              f.EdizioneXJD, f.EdizioneMarevo, f.EdizioneTLVA, false, false};
    t.E = !t.TLVA && !t.Marevo && !t.XJD && !t.DiagV1 && !t.Diag;
    t.H = !t.XJD && !t.Diag;
    return t;
}

void imposto(VoceOpzioneMenu& o, bool abilitata, bool presente) {
    o.Abilitata = abilitata;
    o.Presente = presente;
}

// InfoC6 as an unsigned 16-bit number: above 0 lifts LockSoft.
bool sbloccoSoftware() {
    const double v = basic::Val(IdentificazioneCentralina.InfoC6);
    return v > 0;
}

}  // namespace

void AzzeroTabellaMenu() {
    const Termini t = termini();
    TabellaMenu = {};

    VoceFunzioneMenu& p = TabellaMenu[kProgrammazione];
    p.Abilitata = !t.Diag;
    imposto(p.Opzioni[0], !t.Diag, !t.Diag);
    imposto(p.Opzioni[1], t.NRK, t.E);

    VoceFunzioneMenu& m = TabellaMenu[kMessaPunto];
    m.Abilitata = t.H;
    for (int i : {0, 1, 2, 3, 4, 7}) imposto(m.Opzioni[i], t.NRK, t.H);
    imposto(m.Opzioni[5], t.H, t.H);

    VoceFunzioneMenu& d = TabellaMenu[kDiagnostica];
    d.Abilitata = true;
    for (int i = 0; i < kOpzioniMenu; ++i) imposto(d.Opzioni[i], i == 0 || i == 2, true);

    VoceFunzioneMenu& u = TabellaMenu[kUtilita];
    u.Abilitata = true;
    for (int i = 0; i < kOpzioniMenu; ++i) u.Opzioni[i].Presente = i <= 9;
    u.Opzioni[0].Abilitata = t.H;
    u.Opzioni[1].Abilitata = !t.TLVA && !t.Marevo && !t.DiagV1 && !t.Diag;
    for (int i : {2, 3, 4, 7, 9}) u.Opzioni[i].Abilitata = true;
    for (int i : {5, 8}) u.Opzioni[i].Abilitata = !t.Diag;
    u.Opzioni[6].Abilitata = t.H;
}

void TabellaMenuCentralinaAssente() {
    TabellaMenu[kProgrammazione].Abilitata = false;
    TabellaMenu[kMessaPunto].Abilitata = false;
}

bool CondizioneCalibrazione() {
    const QString calibrazione = TrimSpazi(IdentificazioneCentralina.CodiceCalibrazione).toUpper();
    const QString info = TrimSpazi(IdentificazioneCentralina.InfoC6);
    return !calibrazione.isEmpty() && !info.isEmpty() && calibrazione.left(3) != QLatin1String("TDX") &&
           calibrazione.mid(1, 2) != QLatin1String("MY");
}

void CalcoloTabellaMenu(bool vsrRiga) {
    const Termini t = termini();
    RecordCaratteristiche& c = CaratteristicheCentralina;
    RecordIdentificazione& id = IdentificazioneCentralina;
    id.CodiceCalibrazione = TestoFisso(LTrimSpazi(id.CodiceCalibrazione), 11);
    id.InfoC6 = TestoFisso(LTrimSpazi(id.InfoC6), 8);

    const bool L = c.LockHard == 0;
    const bool T = sbloccoSoftware() || c.LockSoft == 0;
    const bool C = CondizioneCalibrazione();
    const bool tdx = FamigliaCentralina == QLatin1String("TDX");
    const bool lambda = c.Lambda1 != 0 || c.Lambda2 != 0;
    const bool deformazione = lambda && c.DefLambda != 0 && (t.VK || t.NRK);

    VoceFunzioneMenu& p = TabellaMenu[kProgrammazione];
    p.Abilitata = !t.Diag && c.Dis_Prog == 0;
    imposto(p.Opzioni[0], !t.Diag, !t.Diag);
    imposto(p.Opzioni[1], tdx ? t.NRK : (L && t.E), t.E);

    VoceFunzioneMenu& m = TabellaMenu[kMessaPunto];
    c.VSR = 0;
    if (C) {
        c.VSR = vsrRiga ? -1 : 0;
        const bool vsr = c.VSR != 0;
        m.Abilitata = c.Dis_MessaPunto == 0 && !t.TLVA && !t.Marevo && !t.XJD && !t.Diag;
        const bool TLE = T && L && t.E;
        imposto(m.Opzioni[0], TLE, true);
        imposto(m.Opzioni[1], tdx ? t.NRK : TLE, true);
        imposto(m.Opzioni[2], T && t.E, t.H);
        imposto(m.Opzioni[3], T && t.E, t.H);
        imposto(m.Opzioni[4], TLE, true);
        const bool serbatoio = !t.TLVA && !t.Marevo && t.H;
        imposto(m.Opzioni[5], serbatoio, serbatoio);
        imposto(m.Opzioni[6], TLE, t.H);
        imposto(m.Opzioni[7], TLE, true);
        imposto(m.Opzioni[8], TLE && c.PetrolPress != 0, c.PetrolPress != 0 && t.H);
        imposto(m.Opzioni[9], TLE && c.EOBD != 0, c.EOBD != 0 && t.H);
        imposto(m.Opzioni[10], TLE && lambda, lambda && t.H);
        imposto(m.Opzioni[11], T && L && deformazione, deformazione);
        imposto(m.Opzioni[12], t.NRK ? vsr : TLE, vsr);
        imposto(m.Opzioni[13], false, false);
    } else {
        m.Abilitata = false;
    }

    VoceFunzioneMenu& d = TabellaMenu[kDiagnostica];
    d.Opzioni[0].Abilitata = true;
    for (int i : {1, 2, 3}) d.Opzioni[i].Abilitata = C;
    for (VoceOpzioneMenu& o : d.Opzioni) o.Presente = true;

    VoceFunzioneMenu& u = TabellaMenu[kUtilita];
    u.Opzioni[0].Abilitata = C && t.H;
    u.Opzioni[1].Abilitata = c.Dis_Delete == 0 && !t.TLVA && !t.Marevo && !t.DiagV1 && !t.Diag;
    for (int i : {2, 3, 4, 7, 9}) u.Opzioni[i].Abilitata = true;
    for (int i : {5, 8}) u.Opzioni[i].Abilitata = !t.Diag;
    u.Opzioni[6].Abilitata = t.H;
    for (int i = 0; i < kOpzioniMenu; ++i) {
        if (i >= 10) u.Opzioni[i].Abilitata = false;
        u.Opzioni[i].Presente = i <= 9;
    }
}

void TabellaMenuCentralinaSconosciuta() {
    TabellaMenu[kProgrammazione].Abilitata = false;
    TabellaMenu[kMessaPunto].Abilitata = false;
    TabellaMenu[kUtilita].Abilitata = false;
    VoceFunzioneMenu& d = TabellaMenu[kDiagnostica];
    d.Abilitata = true;
    for (int i = 0; i < kOpzioniMenu; ++i) d.Opzioni[i].Abilitata = i == 0;
}

}  // namespace cadrix
