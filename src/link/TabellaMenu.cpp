/*
 * Fills the shared TabellaMenu, which holds for each function whether it may be chosen and for
 * each option whether it may be chosen and whether its key is shown. AzzeroTabellaMenu rebuilds
 * the table from the edition flags alone, while the other three table functions change it in
 * place, so whatever they do not assign keeps its earlier value. CalcoloTabellaMenu combines the
 * edition terms with the capabilities and identification already read. It leaves Abilitata of
 * diagnostics and utilities alone, so a reset must come between TabellaMenuCentralinaSconosciuta
 * and the next calculation.
 */
#include "link/TabellaMenu.h"

#include "base/Stato.h"
#include "link/Identificazione.h"
#include "link/Stato.h"
#include "platform/basic/Basic.h"

namespace cadrix {

// Place 0 becomes "0", so it stays distinct from no place, which is empty.
QString TestoPosto(std::optional<int16_t> posto) {
    return posto ? basic::Format(*posto, QStringLiteral("#0")) : QString();
}

std::optional<int16_t> PostoDaTesto(const QString& testo) {
    if (testo.trimmed().isEmpty() || !basic::IsNumeric(testo)) return std::nullopt;
    return basic::CInt(basic::Val(testo));
}

namespace {

// The edition terms of the rules.
struct Termini {
    bool NRK, VK, DiagV1, Diag, XJD, Marevo, TLVA;
    bool E;  // an edition that calibrates
    bool H;
};

Termini termini() {
    const FlagsEdizione& f = FlagEdizione;
    // The values follow the field order of Termini, so a field added or moved there must be moved
    // here too.
    Termini t{f.EdizioneNRK, f.EdizioneVK, f.EdizioneDiagV1, f.EdizioneDiag,
              f.EdizioneXJD, f.EdizioneMarevo, f.EdizioneTLVA, false, false};
    // E is stricter than H: whenever E holds, H holds. An edition with only EdizioneMarevo set has
    // H true and E false.
    t.E = !t.TLVA && !t.Marevo && !t.XJD && !t.DiagV1 && !t.Diag;
    t.H = !t.XJD && !t.Diag;
    return t;
}

void imposto(VoceOpzioneMenu& o, bool abilitata, bool presente) {
    o.Abilitata = abilitata;
    o.Presente = presente;
}

// The utilities' rules; `aggiornamento` and `cancellazione` are what the
// ECU's state adds to the update and the erase.
void regoleUtilita(const Termini& t, bool aggiornamento, bool cancellazione) {
    VoceFunzioneMenu& u = TabellaMenu[kUtilita];
    for (int i = 0; i < kOpzioniMenu; ++i) {
        // Slots past kOpzioniUtilita are hidden and disabled; the ones before it get their
        // Abilitata below.
        u.Opzioni[i].Presente = i < kOpzioniUtilita;
        if (i >= kOpzioniUtilita) u.Opzioni[i].Abilitata = false;
    }
    u.Opzioni[kOpzioneUpLoad].Abilitata = aggiornamento && t.H;
    u.Opzioni[kOpzioneCancECU].Abilitata = cancellazione && !t.TLVA && !t.Marevo && !t.DiagV1 && !t.Diag;
    for (int i : {kOpzioneAggModel, kOpzioneSceltaLingua, kOpzionePar5Baud, kOpzioneEsportaReport, kOpzioneArchAcq})
        u.Opzioni[i].Abilitata = true;
    for (int i : {kOpzioneVidInfor, kOpzioneArchMappe}) u.Opzioni[i].Abilitata = !t.Diag;
    u.Opzioni[kOpzioneCreaDisco].Abilitata = t.H;
}

// InfoC6 as an unsigned 16-bit number: above 0 lifts LockSoft.
bool sbloccoSoftware() {
    const double v = basic::Val(IdentificazioneCentralina.InfoC6);
    return v > 0;
}

}  // namespace

void AzzeroTabellaMenu() {
    const Termini t = termini();
    // Clearing everything first keeps flags of an earlier ECU from surviving in options not
    // assigned below.
    TabellaMenu = {};

    VoceFunzioneMenu& p = TabellaMenu[kProgrammazione];
    p.Abilitata = !t.Diag;
    imposto(p.Opzioni[kOpzioneTaraturaA], !t.Diag, !t.Diag);
    // Shown and selectable are separate: with E but without NRK the key is visible and cannot be
    // chosen.
    imposto(p.Opzioni[kOpzioneGuidata], t.NRK, t.E);

    VoceFunzioneMenu& m = TabellaMenu[kMessaPunto];
    m.Abilitata = t.H;
    for (int i : {kT_Impianto, kT_TPS, kModiLight, kTranRil, kCommutazione, kT_MAP}) imposto(m.Opzioni[i], t.NRK, t.H);
    imposto(m.Opzioni[kSerbatoio], t.H, t.H);

    VoceFunzioneMenu& d = TabellaMenu[kDiagnostica];
    d.Abilitata = true;
    for (int i = 0; i < kOpzioniMenu; ++i) imposto(d.Opzioni[i], i == kOpzioneVisInf || i == kOpzioneVisualDati, true);

    TabellaMenu[kUtilita].Abilitata = true;
    // With no ECU identified, only the edition terms limit the update and the erase.
    regoleUtilita(t, true, true);
}

void TabellaMenuCentralinaAssente() {
    TabellaMenu[kProgrammazione].Abilitata = false;
    TabellaMenu[kMessaPunto].Abilitata = false;
}

// The two code tests look at different positions: "TDX12" fails on its first three characters and
// "AMY01" on its second and third, while "MYA01" passes. InfoC6 only has to be non-blank, so "0"
// is enough here although it does not lift LockSoft.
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
    // The trimmed texts are stored back in the shared identification, so later readers see them as
    // well.
    id.CodiceCalibrazione = TestoFisso(LTrimSpazi(id.CodiceCalibrazione), 11);
    id.InfoC6 = TestoFisso(LTrimSpazi(id.InfoC6), 8);

    const bool L = c.LockHard == 0;
    // A positive InfoC6 overrides LockSoft: with LockSoft 1, "5" gives T true and "0" gives T
    // false. LockHard has no such override.
    const bool T = sbloccoSoftware() || c.LockSoft == 0;
    const bool C = CondizioneCalibrazione();
    const bool tdx = FamigliaCentralina == QLatin1String("TDX");
    const bool lambda = c.Lambda1 != 0 || c.Lambda2 != 0;
    const bool deformazione = lambda && c.DefLambda != 0 && (t.VK || t.NRK);

    VoceFunzioneMenu& p = TabellaMenu[kProgrammazione];
    p.Abilitata = !t.Diag && c.Dis_Prog == 0;
    imposto(p.Opzioni[kOpzioneTaraturaA], !t.Diag, !t.Diag);
    // For the TDX family the NRK edition alone decides, and LockHard is not consulted.
    imposto(p.Opzioni[kOpzioneGuidata], tdx ? t.NRK : (L && t.E), t.E);

    VoceFunzioneMenu& m = TabellaMenu[kMessaPunto];
    // Cleared before the test, so a VSR left by an earlier ECU does not outlive a failed
    // calibration condition.
    c.VSR = 0;
    if (C) {
        c.VSR = vsrRiga ? -1 : 0;
        const bool vsr = c.VSR != 0;
        // DiagV1 is not excluded here though it is in E: such an edition can open the function,
        // but the options that need E stay off, while kSerbatoio depends on the edition only.
        m.Abilitata = c.Dis_MessaPunto == 0 && !t.TLVA && !t.Marevo && !t.XJD && !t.Diag;
        const bool TLE = T && L && t.E;
        imposto(m.Opzioni[kT_Impianto], TLE, true);
        imposto(m.Opzioni[kT_TPS], tdx ? t.NRK : TLE, true);
        imposto(m.Opzioni[kModiLight], T && t.E, t.H);
        imposto(m.Opzioni[kTranRil], T && t.E, t.H);
        imposto(m.Opzioni[kCommutazione], TLE, true);
        const bool serbatoio = !t.TLVA && !t.Marevo && t.H;
        imposto(m.Opzioni[kSerbatoio], serbatoio, serbatoio);
        imposto(m.Opzioni[kT_Giri], TLE, t.H);
        imposto(m.Opzioni[kT_MAP], TLE, true);
        // The capability gates both flags. TLE includes E, and E implies H, so an enabled option
        // here is also a shown one; the next two rows work the same way.
        imposto(m.Opzioni[kT_PressBenz], TLE && c.PetrolPress != 0, c.PetrolPress != 0 && t.H);
        imposto(m.Opzioni[kT_ParOBD], TLE && c.EOBD != 0, c.EOBD != 0 && t.H);
        imposto(m.Opzioni[kT_Lambda], TLE && lambda, lambda && t.H);
        // E is not needed, since deformazione already asks for VK or NRK; both locks still count.
        imposto(m.Opzioni[kDeformazione], T && L && deformazione, deformazione);
        // In the NRK edition VSR alone enables the page, whatever the locks say.
        imposto(m.Opzioni[kPagVSR], t.NRK ? vsr : TLE, vsr);
        for (int i = kPagineTaratura; i < kOpzioniMenu; ++i) imposto(m.Opzioni[i], false, false);
    } else {
        // Only the function is switched off; its options keep the flags they had.
        m.Abilitata = false;
    }

    VoceFunzioneMenu& d = TabellaMenu[kDiagnostica];
    d.Opzioni[kOpzioneVisInf].Abilitata = true;
    // These three follow the calibration condition, while the ECU information above stays
    // available without it.
    for (int i : {kOpzioneTestAttuatori, kOpzioneVisualDati, kOpzioneDiagnostica}) d.Opzioni[i].Abilitata = C;
    for (VoceOpzioneMenu& o : d.Opzioni) o.Presente = true;

    regoleUtilita(t, C, c.Dis_Delete == 0);
}

void TabellaMenuCentralinaSconosciuta() {
    TabellaMenu[kProgrammazione].Abilitata = false;
    TabellaMenu[kMessaPunto].Abilitata = false;
    TabellaMenu[kUtilita].Abilitata = false;
    VoceFunzioneMenu& d = TabellaMenu[kDiagnostica];
    d.Abilitata = true;
    // Only Abilitata changes, so the option keys stay shown or hidden as they were.
    for (int i = 0; i < kOpzioniMenu; ++i) d.Opzioni[i].Abilitata = i == kOpzioneVisInf;
}

}  // namespace cadrix
