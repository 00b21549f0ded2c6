// pagetrace: the program as delivered, one page's main flow driven from the
// main menu against the test ECU: the page opened, left polling, its main
// action (where it has one), then left with Esc, every question answered Yes
// (OK for a notice). The test ECU's --trace of the run, normalised, is the
// page's trace (scripts/pagetrace); the questions asked are listed after it.
//
//   pagetrace --page tank --seconds 4 [--edition "QY NRK"] > questions.txt
//   pagetrace --normalise <test ECU's --trace output> > trace.txt
//
// Runs in the program folder of its executable, as the program does.
#include "base/MsgBox1.h"
#include "guida/Guida.h"
#include "app/TabellaFinestre.h"
#include "base/Stato.h"
#include "calibration/Stato.h"
#include "link/Stato.h"
#include "pages/autocal/Registrazione.h"
#include "pages/diagnostics/Registrazione.h"
#include "pages/guided/Registrazione.h"
#include "pages/guided/T_Impianto.h"
#include "pages/livedata/Registrazione.h"
#include "pages/obd/Registrazione.h"
#include "pages/programming/Registrazione.h"
#include "pages/tuning/Commutazione.h"
#include "pages/tuning/Deformazione.h"
#include "pages/tuning/PagVSR.h"
#include "pages/tuning/TranRil.h"
#include "pages/tuning/Registrazione.h"
#include "platform/forms/Form.h"
#include "platform/forms/Keys.h"
#include "platform/forms/MsgBox.h"
#include "pages/programming/SalvaCDX.h"
#include "pages/programming/TaraturaA.h"
#include "shell/SceltaOpzioni.h"
#include "shell/SeqFasato.h"
#include "shell/TastiMenu.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDate>
#include <QFile>
#include <QRegularExpression>

#include <cstdio>
#include <functional>

namespace {

using namespace cadrix;
using guida::Attendo;
using guida::Esco;
using guida::Pompo;

// A field typed as the technician types it: focus, text, validation, focus away.
void Digito(forms::TextBox& t, const QString& testo) {
    if (t.GotFocus) t.GotFocus();
    t.SetText(testo);
    bool annulla = false;
    if (t.Validate) t.Validate(annulla);
    if (!annulla && t.LostFocus) t.LostFocus();
}

// The link idle: up, nothing awaited, free to send.
bool Quieto() { return CollegamentoAttivo && !IdentificazioneInAttesa && CodiceAtteso == -1 && PossoInviare; }

int32_t Nodo(forms::TreeView& albero, const QString& percorso) {
    for (int32_t i = 1; i <= albero.Count(); ++i)
        if (albero.FullPath(i).compare(percorso, Qt::CaseInsensitive) == 0) return i;
    return 0;
}

// A page: its menu function and option, its window, a change made on it once
// read (so that leaving it writes), and its main action (none for most).
struct Pagina {
    const char* nome;
    const char* finestra;  // its menu function and option are its row's (app/TabellaFinestre.h)
    void (*cambio)(forms::Form&) = nullptr;
    bool (*azione)(forms::Form&) = nullptr;
};

void CambioImpianto(forms::Form& f) {
    auto& p = static_cast<T_Impianto&>(f);
    p.SegnaleLambda1.SetEnabled(true);
    p.SegnaleLambda1.SetListIndex(p.SegnaleLambda1.ListIndex() == 1 ? 0 : 1);
}
void CambioCommutazione(forms::Form& f) { Digito(static_cast<Commutazione&>(f).DatoComm(0), QStringLiteral("12")); }
void CambioVSR(forms::Form& f) { static_cast<PagVSR&>(f).chkSmoothOff.SetValue(1); }
void CambioDeformazione(forms::Form& f) {
    auto& d = static_cast<Deformazione&>(f);
    d.SondaInMem[0].SetValue(true);
    Attendo(Quieto, 60);
    d.AbilDef.SetValue(d.AbilDef.Value() == forms::vbChecked ? forms::vbUnchecked : forms::vbChecked);
}
void CambioTransitori(forms::Form& f) { Digito(static_cast<TranRil&>(f).DatoRComm[1], QStringLiteral("1500")); }

// The demonstration calibration of the S&R sample programmed.
bool Programmo(forms::Form& f) {
    auto& p = static_cast<TaraturaA&>(f);
    const int32_t n = Nodo(p.LMappe, QStringLiteral("USER_MAPS\\LPG\\DEMO\\SIM\\SR"));
    if (n <= 0) return false;
    p.LMappe_NodeClick(n);
    int i = 0;
    while (i < p.ListaFXW.ListCount() && p.ListaFXW.List(i).compare(QLatin1String("DEMO.FSR"), Qt::CaseInsensitive) != 0)
        ++i;
    if (i >= p.ListaFXW.ListCount()) return false;
    p.ListaFXW.SetListIndex(i);
    p.ListaFXW_DblClick();
    p.Programma_Click();
    // Programming ends with the page idle again and its exit enabled.
    return Attendo([&p] { return p.CosaFare == -1 && p.Esci.Enabled() && Quieto(); }, 300);
}

// The tank page changed and left; the save page opened by the programming
// function, the calibration saved under fixed names.
bool Salvo(forms::Form&) {
    ScelgoFunzione(0);
    SalvaCDX* p = nullptr;
    if (!Attendo([&p] { return (p = PaginaSalvaCDX()) && p->Visible() && p->SalvaF.Enabled(); }, 60)) return false;
    const int32_t n = Nodo(p->LMappe, QStringLiteral("USER_MAPS\\LPG"));
    if (n <= 0) return false;
    p->LMappe_NodeClick(n);
    forms::TextBox* campi[] = {&p->NomeMarca, &p->NomeModello, &p->NomeCentralina, &p->NomeCdxMod};
    const char* testi[] = {"MARCA", "MODELLO", "ECU", "TRACCIA"};
    for (int i = 0; i < 4; ++i) {
        campi[i]->SetText(QString());
        forms::TypeText(*campi[i], QLatin1String(testi[i]));
    }
    p->SalvaF_Click();
    // Saved (and programmed) with the link idle again; then OK.
    auto fermo = [] {
        SalvaCDX* s = PaginaSalvaCDX();
        return Quieto() && (!s || !s->Visible() || s->Stato == SalvaCDX::Fase::Salvata ||
                            s->Stato == SalvaCDX::Fase::Fatta);
    };
    if (!Attendo(fermo, 300)) return false;
    Pompo(1000);
    if ((p = PaginaSalvaCDX()) && p->Visible() && p->TastoOK.Visible()) p->TastoOK.Click();
    return Attendo([] { return (!PaginaSalvaCDX() || !PaginaSalvaCDX()->Visible()) && Quieto(); }, 120);
}

constexpr Pagina kPagine[] = {
    {"installation", kFinestraT_Impianto, CambioImpianto},
    {"autocal", kFinestraT_TPS},
    {"finetuning", kFinestraModiLight},
    {"transients", kFinestraTranRil, CambioTransitori},
    {"changeover", kFinestraCommutazione, CambioCommutazione},
    {"tank", kFinestraSerbatoio},
    {"rpm", kFinestraT_Giri},
    {"map", kFinestraT_MAP},
    {"petrol", kFinestraT_PressBenz},
    {"obdsetup", kFinestraT_ParOBD},
    {"lambda", kFinestraT_Lambda},
    {"deformation", kFinestraDeformazione, CambioDeformazione},
    {"vsr", kFinestraPagVSR, CambioVSR},
    {"ecuinfo", kFinestraVisInf},
    {"actuators", kFinestraTestAttuatori},
    {"livedata", kFinestraVisualDati},
    {"diagnostics", kFinestraDiagnostica},
    {"programming", kFinestraTaraturaA, nullptr, Programmo},
    {"save", kFinestraT_Impianto, CambioImpianto, Salvo},
    {"upload", kFinestraUpLoad},
    {"ecuclear", kFinestraCancECU},
};

// The test ECU's trace as one line a request, without what varies between
// runs: the other lines of the test ECU (the pty's name among them), today's
// date in the writes, and the number of polls. A block of 1 to 12 lines repeated back to back is kept
// once, and what follows it up to where the cycle broke off (a start of the
// block) is dropped; so the count of polls and the point where a page left
// its cycle do not show.
QStringList Normalizzo(const QByteArray& grezza) {
    // The date the program writes into the ECU (year high byte first, month, day).
    const QDate oggi = QDate::currentDate();
    const QString data = QString::asprintf("%02X %02X %02X %02X", oggi.year() >> 8, oggi.year() & 0xFF, oggi.month(),
                                           oggi.day());
    QStringList righe;
    for (const QByteArray& r : grezza.split('\n'))
        if (r.startsWith("ecusim: <- "))
            righe.append(QString::fromLatin1(r.mid(11)).trimmed().replace(data, QStringLiteral("<date>")));
    QStringList fuori;
    int i = 0;
    const int n = int(righe.size());
    auto uguali = [&righe](int a, int b, int k) {
        for (int j = 0; j < k; ++j)
            if (righe[a + j] != righe[b + j]) return false;
        return true;
    };
    while (i < n) {
        // The shortest block starting here that repeats right after itself.
        int k = 0;
        for (int l = 1; l <= 12 && i + 2 * l <= n; ++l)
            if (uguali(i, i + l, l)) {
                k = l;
                break;
            }
        if (k == 0) {
            fuori.append(righe[i++]);
            continue;
        }
        for (int j = 0; j < k; ++j) fuori.append(righe[i + j]);
        int dopo = i + k;
        while (dopo + k <= n && uguali(i, dopo, k)) dopo += k;
        // The broken-off start of one more round.
        int resto = 0;
        while (resto < k && dopo + resto < n && righe[dopo + resto] == righe[i + resto]) ++resto;
        i = dopo + resto;
    }
    return fuori;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    guida::Comando c("4");
    QCommandLineOption normalizzo(QStringLiteral("normalise"), QStringLiteral("Print the normalised trace."),
                                  QStringLiteral("file"));
    c.p.addOption(normalizzo);
    c.Leggo(app);
    if (c.p.isSet(normalizzo) && !c.p.isSet(c.elenco)) {
        QFile f(c.p.value(normalizzo));
        if (!f.open(QIODevice::ReadOnly)) return 2;
        for (const QString& r : Normalizzo(f.readAll())) std::printf("%s\n", qPrintable(r));
        return 0;
    }
    int esito = 0;
    const Pagina* scelta = c.Pagina("pagetrace", kPagine, esito);
    if (!scelta) return esito;
    const IdentitaFinestra* riga = RigaFinestra(scelta->finestra);
    if (!riga || riga->Funzione < 0) return 2;
    const int16_t funzione = riga->Funzione;
    const int16_t opzione = riga->Opzione;
    const int durata = c.p.value(c.secondi).toInt();
    // Every question answered Yes, every notice OK; each one listed.
    auto elenco_ = [](const char* tipo, const QString& testo) {
        std::printf("%s: %s\n", tipo, qPrintable(QString(testo).replace(QLatin1Char('\n'), QLatin1Char(' '))));
    };
    forms::SetMsgBoxSeam([elenco_](const QString& testo, int32_t tasti, const QString&) -> int16_t {
        elenco_("asked", testo);
        return (tasti & 0x0F) == forms::vbYesNo ? forms::vbYes : forms::vbOK;
    });
    forms::SetModalHook([elenco_](forms::Form& f) {
        auto* b = f.Name() == QLatin1String("MsgBox1") ? dynamic_cast<MsgBox1*>(&f) : nullptr;
        if (!b) {
            elenco_("window", f.Name());
            forms::Unload(f);
            return;
        }
        elenco_("asked", b->Segnalazione.Caption());
        for (forms::CommandButton* t : {&b->TastoSiNo[0], &b->TastoSiNoAnnulla[0], &b->TastoOK, &b->TastoOKCancel[0],
                                        &b->TastoRiprovaAnnulla[1], &b->TastoAbortRetryIgnore[0]})
            if (t->Visible()) {
                t->Click();
                return;
            }
        forms::Unload(f);
    });

    auto errore = [&](const char* cosa) {
        std::printf("pagetrace %s: %s\n", scelta->nome, cosa);
        return Esco(1);  // the flow has ended: nothing more goes to the ECU
    };
    if (const int avvio = guida::Avvio()) return avvio == 3 ? 3 : errore("no main menu");
    ScelgoFunzione(funzione);
    if (funzione != kUtilita && !Attendo(Quieto, 60)) return errore("no link");
    ScelgoOpzione(opzione);
    if (funzione == kUtilita) {
        // The utilities bring the link up first, then are chosen again.
        if (!Attendo(Quieto, 60)) return errore("no link");
        ScelgoOpzione(opzione);
    }
    const QString finestra = QLatin1String(scelta->finestra);
    forms::Form* f = nullptr;
    auto aperta = [&] { return (f = guida::Aperta(finestra)) != nullptr; };
    if (!Attendo(aperta, 120)) return errore("page not open");
    if (!Attendo(Quieto, 60)) return errore("opening reads not done");
    Pompo(durata * 1000);
    if (scelta->cambio) {
        scelta->cambio(*f);
        if (!Attendo(Quieto, 60)) return errore("change not done");
        Pompo(1000);
    }
    if (scelta->azione && funzione == kProgrammazione) {
        if (!scelta->azione(*f)) return errore("action not done");
        Pompo(1000);
    }
    forms::PressKey(*f, forms::vbKeyEscape);
    // After programming the key does not reach the page offscreen: its Exit.
    if (auto* t = dynamic_cast<TaraturaA*>(f); t && scelta->azione) {
        Pompo(500);
        if (forms::FindForm(finestra) == f && f->Visible()) t->Esci.Click();
    }
    // A page whose values the ECU gave out of range keeps them and stays.
    if (!Attendo([&] { return forms::FindForm(finestra) == nullptr || !forms::FindForm(finestra)->Visible(); }, 20)) {
        Pompo(1000);
        std::printf("pagetrace %s: page stayed open after Esc\n", scelta->nome);
        return Esco(0);
    }
    if (!Attendo(Quieto, 60)) return errore("exit not done");
    Pompo(2000);
    if (scelta->azione && funzione != kProgrammazione) {
        if (!scelta->azione(*f)) return errore("action not done");
        Pompo(2000);
    }
    std::printf("pagetrace %s: done\n", scelta->nome);
    return Esco(0);
}
