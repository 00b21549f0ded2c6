/*
 * Runs the OBD set-up page from its opening reads of the ECU to the writes made on leaving it.
 * Opening loads the map image and queues the first of three reads; replies then arrive through
 * RispostaParOBD, sorted by identifier, and write acknowledgements through ConfermaParOBD, sorted
 * by identifier and awaited code. CodiceAtteso therefore decides what a message means, and is set
 * before a direct request is sent. Three shared lists carry the PIDs: the one read, the one shown,
 * which the exit writes, and the proposed defaults. OBD_ flags record whether the lists were read
 * and whether the ECU holds the temporary configuring PIDs.
 */
#include "pages/obd/T_ParOBD.h"

#include "base/Colori.h"
#include "base/File.h"
#include "base/Lingua.h"
#include "base/MsgBox1.h"
#include "base/Stato.h"
#include "calibration/ImmagineMappa.h"
#include "calibration/LimitiGiriMAP.h"
#include "database/DatabaseSensori.h"
#include "database/Stato.h"
#include "pages/obd/Registrazione.h"
#include "pages/comune/Pagina.h"
#include "replies/Passi.h"
#include "platform/dao/Dao.h"
#include "calibration/Stato.h"
#include "link/Attese.h"
#include "link/Coda.h"
#include "link/Codici.h"
#include "link/Gestori.h"
#include "link/ParametriCollegamento.h"
#include "link/Principale.h"
#include "link/Registro.h"
#include "link/Risposta.h"
#include "link/Scheduler.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "link/Trama.h"
#include "obd/DecodificaPID.h"
#include "obd/ListePID.h"
#include "obd/RisposteOBD.h"
#include "obd/Stato.h"
#include "obd/TabellaPID.h"
#include "obd/ValoriOBD.h"
#include "platform/basic/Basic.h"
#include "platform/forms/Keys.h"
#include "platform/forms/MDIForm.h"
#include "platform/forms/MenuKeyFace.h"
#include "platform/forms/MsgBox.h"
#include "platform/forms/Timer.h"
#include "platform/forms/Units.h"

#include <algorithm>
#include <cmath>

namespace cadrix {

namespace {

// Must stay above testo, which is built from it: statics of one source file are initialised in the
// order they are written.
const QString kNome = QString::fromLatin1(kFinestraT_ParOBD);
const TestiSezione testo(kNome);
const TestiSezione testoSegnalazioni{QLatin1String(kSezioneSegnalazioni)};

void fermoTimeOut() { Principale().TimeOutReq.SetEnabled(false); }

void rilascio() {
    ImpostoPuntatore(forms::vbDefault);
    if (T_ParOBD* p = PaginaParOBD()) p->SetEnabled(true);
}

void aggiorno() {
    if (T_ParOBD* p = PaginaParOBD()) p->AggiornoPaginaParOBD();
}

// The page polls one request at a time, every 300 ms.
void ciclica(const char* richiesta) { ImpostoInterrogazione(QByteArray::fromHex(richiesta), 300, 2000); }

// The name comes from the PID's own value slot when it has one. PIDs 0x14 to 0x1B without a slot
// borrow rows 13 to 20, so 0x16 takes row 13 + 2 = 15. What is left is shown as a number, for
// example "0C Hex".
QString nomeDelPID(uint8_t p) {
    const int slot = SlotDelPID(p);
    if (slot >= 0) return TabellaValoriOBD[size_t(slot)].Nome.trimmed();
    if (p >= 0x14 && p <= 0x1B) return TabellaValoriOBD[size_t(13 + p - 0x14)].Nome.trimmed();
    return QStringLiteral("%1").arg(p, 2, 16, QLatin1Char('0')).toUpper() + QStringLiteral(" Hex");
}

// Zero, the value set at load and after a failed search, is not usable, and neither is anything
// above 9.
bool protocolloUsabile() { return ProtocolloOBDTrovato >= 1 && ProtocolloOBDTrovato <= 9; }

// ---- Replies ----

// The read sequence's next request; at its end the page is released and shown.
bool prossimaLettura() {
    if (InvioProssimaRichiesta(SequenzaLettura)) return true;
    // -1 marks the sequence as idle, before the page is released and can start something else.
    SequenzaLettura.Indice = -1;
    risposte::Rilascio();
    rilascio();
    aggiorno();
    return true;
}

// Counts only during the opening reads. At other times the reply is accepted and dropped, so it
// cannot push the read sequence forward.
bool rispostaE0(const Risposta& r) {
    if (CodiceAtteso != codice::LetturaParOBD) return true;
    fermoTimeOut();
    if (!DecodificoConfigurazioneOBD(r)) return false;
    AttendoSecondi(ParametriCollegamento.MsgSuccessivi);
    return prossimaLettura();
}

// Serves two paths. In the opening reads it moves the sequence on; after a change of link type it
// asks for 21DC directly, because no read sequence is running then.
bool rispostaDE(const Risposta& r) {
    if (CodiceAtteso != codice::LetturaParOBD && CodiceAtteso != codice::CollegamentoParOBD) return true;
    fermoTimeOut();
    // Read again on a new link while the ECU holds the configuring PIDs: the
    // list read before stays the page's.
    if (!OBD_.ListaConfigurazione) MemorizzoPIDRichiesti(r);
    // From here the exit may write the list to the ECU and the save may store it in the image;
    // until then both leave it out.
    OBD_.ListeLette = true;
    AttendoSecondi(ParametriCollegamento.MsgSuccessivi);
    if (CodiceAtteso == codice::CollegamentoParOBD) {
        InvioDiretto(QByteArray::fromHex("21DC"), ParametriCollegamento.Tempo_TP > 0 ? ParametriCollegamento.Tempo_TP : 400);
        return true;
    }
    return prossimaLettura();
}

// Has three outcomes: no protocol found, which falls back to the 3E poll; a reply not ready yet,
// which polls 21DC until it is; a ready one, which applies the supported PIDs and may start the
// configuring list. It does not filter on the awaited code, since polled replies come here after
// that code has been cleared.
bool rispostaDC(const Risposta& r) {
    fermoTimeOut();
    SequenzaLettura.Indice = -1;
    T_ParOBD* p = PaginaParOBD();
    const uint8_t tipo = r.Byte(3);
    TipoCollegamentoOBD.Valore = tipo;
    ProtocolloOBDTrovato = r.Byte(4);
    if (p) {
        // Disabled while the row is set, because ComImpostata_Click returns at once on a disabled
        // box; otherwise showing the ECU's value could be taken for a choice and written back.
        // Type 16 selects row 1, type 15 row 2, and an unknown type no row.
        p->ComImpostata.SetEnabled(false);
        p->ComImpostata.SetListIndex(tipo == 0 ? 0 : tipo == 16 ? 1 : tipo == 15 ? 2 : -1);
        p->ComTrovata.SetCaption(TestoProtocolloOBD(ProtocolloOBDTrovato));
    }
    if (ProtocolloOBDTrovato == 0) {
        ciclica("3E");
        if (p) {
            p->ComImpostata.SetEnabled(true);
            p->Segnalazione.SetCaption(QString());
        }
        PossoInviare = true;
        rilascio();
        aggiorno();
        CodiceAtteso = codice::Nessuno;
        return true;
    }
    // The refresh comes first because it enables the lists and the defaults button whenever the
    // protocol is usable; they are disabled again afterwards, as the supported PIDs are not known
    // yet.
    if (!RispostaDCPronta(r)) {
        aggiorno();
        ciclica("21DC");
        PossoInviare = true;
        if (p) {
            p->ComImpostata.SetEnabled(true);
            p->BoxParOBD.SetEnabled(true);
            for (forms::Control* c : {static_cast<forms::Control*>(&p->AbilDefault),
                                      static_cast<forms::Control*>(&p->ElencoPIDDefault),
                                      static_cast<forms::Control*>(&p->ElencoPIDRichiesti)})
                c->SetEnabled(false);
        }
        rilascio();
        CodiceAtteso = codice::Nessuno;
        return true;
    }
    if (p) {
        p->ComImpostata.SetEnabled(true);
        p->Segnalazione.SetCaption(QString());
    }
    if (!ApplicoPIDSupportati(r)) return false;
    if (ListaPIDConfigurazione()) {
        // Set before the write goes out, so that if the link drops from here on, a new 21DE read
        // does not replace the list to be given back. The page is released later, when
        // ConfermaParOBD gets the acknowledgement.
        OBD_.ListaConfigurazione = true;
        CodiceAtteso = codice::ConfigurazioneParOBD;
        InvioDiretto(ScritturaPIDRichiesti(PIDRichiestiVisualizzazione));
        return true;
    }
    aggiorno();
    ciclica("3E");
    PossoInviare = true;
    CodiceAtteso = codice::Nessuno;
    if (p) p->BoxParOBD.SetEnabled(true);
    rilascio();
    return true;
}

// Takes the values of the configuring PIDs, polled with 21DF, and passes them to
// ConfiguroPIDDipendenti. Until a reply is complete and covers them all, the poll is left running
// and the next reply is judged in the same way.
bool rispostaDF(const Risposta& r) {
    fermoTimeOut();
    DipingoSegnalazione(CostruiscoTestoStato(), forms::vbBlue);
    const EsitoRecordDF e = PercorroRecordDF(r, &ConfiguroPIDDipendenti);
    if (!e.valido) {
        // The PID lists wait for these values: the page says why they are empty.
        if (T_ParOBD* p = PaginaParOBD()) p->Segnalazione.SetCaption(testo("SEGNALAZIONE.3"));
        return false;
    }
    if (e.completo && e.tutti) {
        // The 3E poll replaces 21DF before the list is changed back, so no more values are
        // requested. The acknowledgement arrives in ConfermaParOBD as 0xDE with
        // CollegamentoParOBD, which ends the configuring phase.
        ciclica("3E");
        // The ECU gets back the list it had before the configuring PIDs.
        CodiceAtteso = codice::CollegamentoParOBD;
        InvioDiretto(ScritturaPIDRichiesti(PIDRichiestiLetti));
        return true;
    }
    PossoInviare = true;
    return true;
}

// An exit's write acknowledged: the next, or the scheduler free (the exit ends in the exit).
EsitoRiga scritturaUscita() {
    fermoTimeOut();
    // When both 0xE0 and 0xDE are written, the first acknowledgement only sends the second write;
    // the release below waits for the last one.
    if (InvioProssimaRichiesta(SequenzaScrittura)) return EsitoRiga::Fatta;
    risposte::Rilascio();
    SequenzaScrittura.Indice = -1;
    rilascio();
    // The list the ECU took is the one chosen here: no other page's list to give back.
    RinuncioRestituzione();
    return EsitoRiga::Fatta;
}

// Clearing ListeLette together with the lists matters: it keeps scrivoUscita and SalvoParametriOBD
// from writing the emptied lists over good ones.
void svuotoListe() {
    PIDRichiestiLetti = {};
    PIDRichiestiVisualizzazione = {};
    PIDRichiestiProposti = {};
    OBD_.ListeLette = false;
}

}  // namespace

T_ParOBD* PaginaParOBD() { return forms::FindLoadedForm<T_ParOBD>(kNome); }

T_ParOBD::T_ParOBD() : Form(kNome, forms::FormKind::MdiChild) {
    PreparoPagina(*this);
    BoxParOBD.Move(0, 0, 6200, 5600);
    // Stays locked until a reply fills the page, since its controls would otherwise act on values
    // not read yet.
    BoxParOBD.SetEnabled(false);
    LabOBD[2].Move(200, 350, 2600, 285);
    ComImpostata.Move(2900, 300, 3000, 315);
    LabOBD[3].Move(200, 800, 2600, 285);
    ComTrovata.Move(2900, 800, 3100, 285);
    LabOBD[0].Move(200, 1300, 2800, 285);
    ElencoPIDRichiesti.Move(200, 1600, 2800, 3200);
    LabOBD[1].Move(3200, 1300, 2800, 285);
    ElencoPIDDefault.Move(3200, 1600, 2800, 3200);
    AbilDefault.Move(3200, 4950, 2800, 435);
    BoxM6.Move(6200, 0, 3000, 2400);
    BoxM6.SetEnabled(false);
    AbilM6.Move(200, 350, 2600, 315);
    BoxAbil.Move(200, 800, 2600, 1300);
    BoxAbil.SetVisible(false);
    BoxAbil.SetEnabled(false);
    QuandoAbil[0].Move(100, 200, 2300, 315);
    QuandoAbil[1].Move(100, 700, 2300, 315);
    Esci.Move(0, 0, 1500, 500);
    Segnalazione.Move(0, 0, 6000, 285);
    Segnalazione.SetAlignment(2);

    ComImpostata.Click = [this] { ComImpostata_Click(); };
    AbilM6.Click = [this] { AbilM6_Click(); };
    // The index is captured with each button, so one handler can tell the two options apart.
    QuandoAbil.Wire([this](forms::OptionButton& o, int16_t i) { o.Click = [this, i] { QuandoAbil_Click(i); }; });
    AbilDefault.Click = [this] { AbilDefault_Click(); };
    Tasti.EsciPagina = [this] { Esci_Click(); };
    Load = [this] { Form_Load(); };
    Resize = [this] { Form_Resize(); };
    KeyDown = [this](int16_t& k, int16_t s) { Tasti.Tasto(k, s); };
}

T_ParOBD::~T_ParOBD() = default;

// Prepares the page's look and texts, resets the OBD flags, then loads the image and starts the
// reads. The page is filled later, when the replies call AggiornoPaginaParOBD.
void T_ParOBD::Form_Load() {
    PaginaAttiva = IdPagina::T_ParOBD;
    SetBackColor(ColoreSfondo);
    for (forms::Frame* f : {&BoxParOBD, &BoxM6, &BoxAbil}) f->SetBackColor(ColoreSfondo);
    AbilM6.SetBackColor(ColoreSfondo);
    AbilM6.SetForeColor(kBluScuro);
    QuandoAbil.Each([](forms::OptionButton& o, int16_t) {
        o.SetBackColor(ColoreSfondo);
        o.SetForeColor(kBluScuro);
    });
    LabOBD.Each([](forms::Label& l, int16_t) { l.SetForeColor(kBluScuro); });
    Segnalazione.SetForeColor(kNero);
    Tasti.Entro(*this, IdPagina::T_ParOBD, kNome);
    BoxParOBD.SetCaption(testo("BOXPAROBD.CAPTION"));
    BoxM6.SetCaption(testo("BOXM6.CAPTION"));
    for (int16_t i = 0; i < 4; ++i) LabOBD[i].SetCaption(testo(QStringLiteral("LABOBD.%1").arg(i)));
    AbilM6.SetCaption(testo("ABILM6.CAPTION"));
    for (int16_t i = 0; i < 2; ++i) QuandoAbil[i].SetCaption(testo(QStringLiteral("QUANDOABIL.%1").arg(i)));
    AbilDefault.SetCaption(testo("ABILDEFAULT.CAPTION"));
    ComImpostata.SetEnabled(false);
    ComImpostata.Clear();
    // The row order is fixed by the code that maps it: row 0 is type 0, row 1 type 16, row 2 type
    // 15. Changing it means changing ComImpostata_Click and both places that select a row.
    for (int i = 0; i < 3; ++i)
        ComImpostata.AddItem(LeggoTestoLingua(QStringLiteral("TIPOCOMOBD"), QStringLiteral("COMUNICOBD.%1").arg(i)));
    CaricoTestiPID();
    OBD_.DefaultApplicati = false;
    OBD_.ListeLette = false;
    OBD_.ListaConfigurazione = false;
    OBD_.ConfigurazioneE0Letta.clear();
    ProtocolloOBDTrovato = 0;

    ciclica("3E");
    SequenzaLettura.Indice = 0;
    // 21DC comes last: its handler ends the sequence itself and may send the configuring PIDs,
    // after which the ECU needs back the list that 21DE has read.
    const char* letture[] = {"21E0", "21DE", "21DC"};
    for (size_t i = 0; i < 3; ++i) {
        SequenzaLettura.Messaggi[i] = QByteArray::fromHex(letture[i]);
        SequenzaLettura.Codici[i] = codice::LetturaParOBD;
        SequenzaLettura.TimeOut[i] = 2000;
    }
    SequenzaLettura.Codici[3] = -1;
    risposte::AzzeroSequenzaScrittura();
    // Loaded before the first read is queued, because loading empties the requested lists and
    // resets the protocol found.
    CaricoParametriOBD(PercorsoImmagineMappa());
    // Only the first read is queued here; the replies send the others through prossimaLettura.
    AccodoRichiesta(SequenzaLettura.Messaggi[0], codice::LetturaParOBD, 2000, 100);
}

void T_ParOBD::Form_Resize() {
    const int32_t w = Width();
    const int32_t h = Height();
    Servizio(Servizi().ImpostoSfondo, SfondoFinestre);
    SfondoFinestre.Move(0, 0, w, h);
    Tasti.Disponi(w, int32_t(h - 1.2 * Esci.Height()), Esci.Width(), Esci.Height());
    // The two boxes are centred as one block. With a width of 12000 the block is 6200 + 3000 =
    // 9200 wide, so BoxParOBD starts at 6000 - 4600 = 1400 and BoxM6 at 7600.
    BoxParOBD.SetLeft(w / 2 - (BoxM6.Width() + BoxParOBD.Width()) / 2);
    BoxParOBD.SetTop(int32_t(0.05 * h));
    BoxM6.SetLeft(BoxParOBD.Left() + BoxParOBD.Width());
    BoxM6.SetTop(BoxParOBD.Top());
    Segnalazione.SetWidth(int32_t(0.9 * w));
    Segnalazione.SetLeft(int32_t(0.05 * w));
    Segnalazione.SetTop(int32_t(Esci.Top() - 544.5 - Segnalazione.Height() - 200));
}

// Rebuilds the controls from the shared values. The shown list starts again from the list read,
// which also takes the configuring PIDs out of it once the ECU has its own list back.
void T_ParOBD::AggiornoPaginaParOBD() {
    const double tipo = TipoCollegamentoOBD.Valore;
    ComImpostata.SetEnabled(false);
    ComImpostata.SetListIndex(tipo == 0 ? 0 : tipo == 16 ? 1 : tipo == 15 ? 2 : -1);
    ComImpostata.SetEnabled(true);
    CaricoTestiPID();
    // The requested PIDs in the ECU's order, the unsupported ones marked.
    PIDRichiestiVisualizzazione = {};
    const QString nd = testo("NONDISPONIBILE.CAPTION");
    ElencoPIDRichiesti.Clear();
    // The count is used as an index into a fixed array, so it is held within its size whatever was
    // read.
    const int n = std::clamp<int>(PIDRichiestiLetti.Numero, 0, kPIDRichiesti);
    for (int k = 0; k < n; ++k) {
        const uint8_t p = PIDRichiestiLetti.PID[size_t(k)];
        if (p == 0) continue;
        QString t = nomeDelPID(p);
        // An unsupported PID stays visible but is left out of the list that the exit writes. If
        // 05, 0C and 0D were read and 0C is unsupported, three rows appear and the list holds 05
        // and 0D, with Numero 2.
        if (PIDSupportato(p)) {
            PIDRichiestiVisualizzazione.PID[size_t(PIDRichiestiVisualizzazione.Numero++)] = p;
        } else {
            t += QStringLiteral(" (") + nd + QLatin1Char(')');
        }
        ElencoPIDRichiesti.AddItem(t);
    }
    PIDRichiestiProposti = {};
    ElencoPIDDefault.Clear();
    // Rows and proposed PIDs are added in step, because AbilDefault_Click copies both and they
    // must describe the same list. The loop stops when the list is full, so lower PIDs win.
    for (int p = 1; p <= 0x5A && PIDRichiestiProposti.Numero < kPIDRichiesti; ++p) {
        const RecordPID& e = TabellaPID[size_t(p)];
        // A negative IndiceValore has no row in the value table; it must be skipped before the
        // name is looked up.
        if (e.Supportato == 0 || e.ReqDefault == 0 || e.IndiceValore < 0) continue;
        PIDRichiestiProposti.PID[size_t(PIDRichiestiProposti.Numero++)] = uint8_t(p);
        ElencoPIDDefault.AddItem(TabellaValoriOBD[size_t(e.IndiceValore)].Nome.trimmed());
    }
    BoxParOBD.SetEnabled(true);
    if (tipo != 0) {
        for (forms::Control* c : {static_cast<forms::Control*>(&AbilDefault),
                                  static_cast<forms::Control*>(&ElencoPIDRichiesti),
                                  static_cast<forms::Control*>(&ElencoPIDDefault)})
            c->SetEnabled(protocolloUsabile());
    } else {
        for (forms::Control* c : {static_cast<forms::Control*>(&AbilDefault),
                                  static_cast<forms::Control*>(&ElencoPIDRichiesti),
                                  static_cast<forms::Control*>(&ElencoPIDDefault)})
            c->SetEnabled(false);
    }
    // Disabled while its value is set, so AbilM6_Click returns early and cannot overwrite
    // ModoMemory6. The option buttons need no such guard: their handler writes back the value they
    // stand for, 17 or 1.
    AbilM6.SetEnabled(false);
    const double m6 = ModoMemory6.Valore;
    if (m6 != 0) {
        AbilM6.SetValue(1);
        BoxAbil.SetVisible(true);
        BoxAbil.SetEnabled(true);
        QuandoAbil[m6 == 17 ? 0 : 1].SetValue(true);
    } else {
        AbilM6.SetValue(0);
        BoxAbil.SetVisible(false);
        BoxAbil.SetEnabled(false);
    }
    AbilM6.SetEnabled(true);
    BoxM6.SetEnabled(tipo != 0);
}

// Applies a type chosen by the user and writes it to the ECU. The acknowledgement leads to a 21DE
// read and then 21DC, whose handler shows the outcome and enables the box again. With no row
// selected the type becomes 0.
void T_ParOBD::ComImpostata_Click() {
    if (!ComImpostata.Enabled()) return;
    const int32_t i = ComImpostata.ListIndex();
    TipoCollegamentoOBD.Valore = i == 1 ? 16 : i == 2 ? 15 : 0;
    // Replaces a 21DC or 21DF poll that may still be running for the previous type.
    ciclica("3E");
    ComImpostata.SetEnabled(false);
    Segnalazione.SetCaption(testo("SEGNALAZIONE.0"));
    MandoConfigurazioneOBD(0, 0, codice::CollegamentoParOBD, false);
}

// Ticking the box starts from mode 1 and selects the matching option; clearing it sets mode 0.
// Nothing is sent here: the exit writes the mode.
void T_ParOBD::AbilM6_Click() {
    if (!AbilM6.Enabled()) return;
    if (AbilM6.Value() == 1) {
        BoxAbil.SetEnabled(true);
        BoxAbil.SetVisible(true);
        ModoMemory6.Valore = 1;
        QuandoAbil[1].SetValue(true);
    } else if (AbilM6.Value() == 0) {
        BoxAbil.SetEnabled(false);
        BoxAbil.SetVisible(false);
        ModoMemory6.Valore = 0;
    }
}

// The button's state is checked so that a click event from a button that is not selected does not
// change the mode.
void T_ParOBD::QuandoAbil_Click(int16_t i) {
    if (i < 0 || i > 1 || !QuandoAbil[i].Value()) return;
    ModoMemory6.Valore = i == 0 ? 17 : 1;
}

// Replaces only the shown list; the ECU gets it at the exit. The flag makes the page count as
// changed even when the defaults equal the list read, and keeps Esci_Click from putting the read
// list back.
void T_ParOBD::AbilDefault_Click() {
    PIDRichiestiVisualizzazione = PIDRichiestiProposti;
    ElencoPIDRichiesti.Clear();
    for (int32_t i = 0; i < ElencoPIDDefault.ListCount(); ++i) ElencoPIDRichiesti.AddItem(ElencoPIDDefault.List(i));
    OBD_.DefaultApplicati = true;
}

// Settles the list just before the exit writes it. Without a link type or a found protocol, what
// the page shows is replaced by the list read. With a mode set, PID 0x01 is added if missing:
// three PIDs become four, with 0x01 in slot 3. A full list is left as it is.
void T_ParOBD::AggiungoPID01() {
    ListaPID& l = PIDRichiestiVisualizzazione;
    const uint8_t p = ProtocolloOBDTrovato;
    if (TipoCollegamentoOBD.Valore == 0 || p == 0 || p == 15 || p == 16) l = PIDRichiestiLetti;
    // Must come before the search, whose end iterator is computed from Numero.
    l.Numero = int16_t(std::clamp<int>(l.Numero, 0, kPIDRichiesti));
    if (ModoMemory6.Valore == 0) return;
    if (std::find(l.PID.begin(), l.PID.begin() + l.Numero, 0x01) != l.PID.begin() + l.Numero) return;
    if (l.Numero < kPIDRichiesti) l.PID[size_t(l.Numero++)] = 0x01;
}

// Stops the exit and moves the focus to the control to correct. A type of -1, which
// CaricoParametriOBD sets for an unknown value in the image, ends up here.
bool T_ParOBD::ControlloDati_EOBD() {
    const double m = ModoMemory6.Valore;
    if (m != 0 && m != 17 && m != 1) {
        AbilM6.SetFocus();
        return false;
    }
    const double t = TipoCollegamentoOBD.Valore;
    if (t != 0 && t != 15 && t != 16) {
        ComImpostata.SetFocus();
        return false;
    }
    return true;
}

// Tells whether the exit has to ask about the air temperature: its PID, from row 11 of the value
// table, is in the shown list and bit 0x02 of the options is still clear. SalvoParametriOBD sets
// that bit in the image, so once it is loaded from there the question is not repeated.
bool T_ParOBD::StatoTAria() {
    if (TipoCollegamentoOBD.Valore == 0 || !protocolloUsabile()) return false;
    bool presente = false;
    for (uint8_t p : PIDRichiestiVisualizzazione.PID)
        if (p != 0 && p == TabellaValoriOBD[11].PID) {
            presente = true;
            break;
        }
    return presente && (OBD_.OpzioniOLOBD & 0x02) == 0;
}

namespace {

// The exit's question when Yes also gives the gas correction to the OBD air
// temperature: it names what that undoes of the open loop.
int16_t chiedoUscitaAria() {
    return VisualizzoMessaggio(testo("DOMANDA.3"), 35, testoSegnalazioni("TITOLO_2"), 0);
}

// The exit's writes: 0x3B 0xE0 then 0x3B 0xDE, current (0) or stored (1); the
// stored link settings only after a good read, the list only once read. With
// nothing to write the page closes at once.
void scrivoUscita(uint8_t salvati) {
    // Remembered for RifiutoParOBD: a refused write of the shown values keeps the lists, a refused
    // revert empties them.
    OBD_.UscitaMostrata = salvati == 0;
    const bool lista = OBD_.ListeLette;
    const bool e0 = MandoConfigurazioneOBD(salvati, 0, codice::UscitaParOBD, lista);
    if (lista) {
        MandoPIDRichiesti(salvati, e0 ? 1 : 0, codice::UscitaParOBD, false);
    } else if (e0) {
        SequenzaScrittura.Indice = 0;
        AccodoRichiesta(SequenzaScrittura.Messaggi[0], codice::UscitaParOBD, 2000, 100);
    } else {
        Servizio(Servizi().ChiudoPagina, ModoGuidato);
    }
}

}  // namespace

// Leaves by one of three ways. Unlinked and unchanged, the page closes; linked and unchanged, the
// stored settings are written back; changed, the data are checked, the user is asked, and
// EscoDallaPagina gets the steps to write, save, revert or close.
void T_ParOBD::Esci_Click() {
    // The configuring PIDs never given back (their poll stopped) are no
    // change of the technician's: the list as read is the page's, unless the
    // defaults were applied since.
    if (CollegamentoAttivo && OBD_.ListaConfigurazione && !OBD_.DefaultApplicati)
        PIDRichiestiVisualizzazione = PIDRichiestiLetti;
    // Evaluated after the list has been put back above, because the check compares the shown list
    // with the one read and would take the configuring PIDs for a change.
    const bool cambiata = PaginaApertaModificata() || ModificheParOBD();
    // Without the link an unchanged page closes; a changed one asks, and its Yes waits for the ECU.
    if (!CollegamentoAttivo && !cambiata) {
        ModoGuidato = false;
        Servizio(Servizi().ChiudoPagina, false);
        return;
    }
    if (!cambiata) {
        UscitaPagina u;
        u.ripristino = [] { scrivoUscita(1); };
        u.codici = {codice::UscitaParOBD};
        u.chiudo = [] { Servizio(Servizi().ChiudoPagina, ModoGuidato); };
        RipristinoDallaPagina(u);
        return;
    }
    if (!ControlloDati_EOBD()) return;
    // A water-temperature sensor read over OBD needs a link.
    const int64_t sensori = std::llround(ConfigurazioneSensori.Valore);
    // Bits 0x01 and 0x40 set with 0x10 clear block the exit when the type is 0: a value of 0x41
    // stops here, 0x51 goes on.
    if ((sensori & 0x01) && (sensori & 0x40) && !(sensori & 0x10) && TipoCollegamentoOBD.Valore == 0) {
        Segnalazione.SetCaption(testo("SEGNALAZIONE.1"));
        return;
    }
    bool aria = StatoTAria();
    const QString titolo = testoSegnalazioni("TITOLO_1");
    int16_t r;
    // This edition asks twice: after a Yes, a second question covers only the air correction, and
    // a No there still saves, without the correction. The other editions ask once, and that Yes
    // covers both.
    if (FlagEdizione.EdizioneNRK) {
        r = ChiedoUscita();
        if (r == forms::vbYes && aria) {
            r = VisualizzoMessaggio(testo("DOMANDA.4"), 35, titolo, 0);
            if (r == forms::vbNo) {
                r = forms::vbYes;
                aria = false;
            }
        }
    } else {
        r = aria ? chiedoUscitaAria() : ChiedoUscita();
    }
    UscitaPagina u;
    u.cambiata = true;
    u.opzione = PosizioneMenu.Opzione;
    // The question has already been answered above, so the callback only hands the answer over.
    u.domanda = [r] { return r; };
    u.scrivo = [this] {
        // Has to run before the write, so that the ECU and the later save both get the completed
        // list.
        AggiungoPID01();
        scrivoUscita(0);
        return true;
    };
    u.confermo = [aria] {
        // The request time-out is held off while the file is written and then put back as it was,
        // so a timer that was stopped is not started by the save.
        forms::Timer& t = Principale().TimeOutReq;
        const bool attivo = t.Enabled();
        t.SetEnabled(false);
        const EsitoSalvataggio e = SalvoParametriOBD(PercorsoImmagineMappa(), aria);
        t.SetEnabled(attivo);
        // Only a write error counts as a failure; a missing image does not hold up the exit.
        return e != EsitoSalvataggio::ErroreScrittura;
    };
    u.codici = {codice::UscitaParOBD};
    u.ripristinoAttende = true;
    u.ripristino = [] { scrivoUscita(1); };
    u.chiudo = [] {
        ModoGuidato = false;
        Servizio(Servizi().ChiudoPagina, false);
    };
    EscoDallaPagina(u);
}

bool ModificheParOBD() { return ControlloCambiamentiOBD() || OBD_.DefaultApplicati; }

// Compares current values with those last read. The PID lists count only with a link type and a
// usable protocol. They are compared slot by slot, so 05, 0C against 0C, 05 is a change; slots
// empty on either side are skipped, and a different length is caught by Numero.
bool ControlloCambiamentiOBD() {
    bool cambiato = TipoCollegamentoOBD.Valore != TipoCollegamentoOBD.ValoreLetto;
    if (TipoCollegamentoOBD.Valore != 0 && protocolloUsabile()) {
        const ListaPID& a = PIDRichiestiVisualizzazione;
        const ListaPID& b = PIDRichiestiLetti;
        if (a.Numero != b.Numero) cambiato = true;
        for (size_t i = 0; i < size_t(kPIDRichiesti); ++i)
            if (a.PID[i] != 0 && b.PID[i] != 0 && a.PID[i] != b.PID[i]) cambiato = true;
    }
    return cambiato || ModoMemory6.Valore != ModoMemory6.ValoreLetto;
}

// Resets everything before opening the image, so a file that cannot be opened leaves the page with
// zeros instead of the values of an earlier opening.
void CaricoParametriOBD(const QString& percorso) {
    PIDRichiestiVisualizzazione = {};
    PIDRichiestiLetti = {};
    TipoCollegamentoOBD.Valore = TipoCollegamentoOBD.ValoreLetto = 0;
    ModoMemory6.Valore = ModoMemory6.ValoreLetto = 0;
    ProtocolloOBDTrovato = 0;
    FileImmagine f;
    if (!f.Apro(percorso, true)) return;
    ConfigurazioneSensori.Valore = ConfigurazioneSensori.ValoreLetto = f.Valore(164);
    const double t = f.Valore(3075);
    // An unknown type becomes -1 in both the current and the read value: it selects no row and is
    // not a change by itself, but ControlloDati_EOBD will not let a changed page go out with it.
    TipoCollegamentoOBD.Valore = TipoCollegamentoOBD.ValoreLetto = t == 0 || t == 15 || t == 16 ? t : -1;
    PIDRichiestiLetti.Numero = int16_t(std::clamp<double>(std::round(f.Valore(3076)), 0, kPIDRichiesti));
    for (int i = 0; i < kPIDRichiesti; ++i) {
        const double p = f.Valore(3077 + i);
        // The first value that does not fit a byte ends the reading; the slots after it keep their
        // zero, which the page skips.
        if (p < 0 || p > 255) break;
        PIDRichiestiLetti.PID[size_t(i)] = uint8_t(p);
    }
    const double m = f.Valore(3093);
    ModoMemory6.Valore = ModoMemory6.ValoreLetto = m == 1 || m == 17 ? m : 0;
    OBD_.OpzioniOLOBD = int16_t(std::llround(f.Valore(190)));
    f.Chiudo();
}

namespace {

// The default RPM breakpoints and open-loop curve of the sensor database into
// the image (records 3124-3140 and 417-432); the page models stay as they are.
void caricoTabelleAria(FileImmagine& f, SalvataggioImmagine& s) {
    // Each table is optional: if the database or a table cannot be read, the records it would fill
    // keep the image's values.
    if (AproDatabaseSensori(CartellaApplicazione, NomeDatabaseSensori)) {
        dao::Recordset limiti;
        if (DatabaseSensori.OpenTable(QStringLiteral("LIMITI_GIRI"), limiti) == dao::err::Ok) {
            // Working copies, since the reading and the two conversions below change them; only
            // the 17 resulting limits go to the image.
            TabellaLimiti giri = TabellaPuntiGiri;
            TabellaCentri centri = CentriPuntiGiri;
            if (LeggoLimitiGiriPredefiniti(limiti, giri)) {
                CalcoloCentriLimiti(giri, centri, false, true);
                CalcoloLimitiDaCentri(giri, centri);
                for (int i = 0; i < 17; ++i) s.Scrivo(3124 + i, giri[size_t(i)].Valore);
            }
            limiti.Close();
        }
        // Bit 0x02 of record 161 picks the row: 2 or 3 gives CNG, 1 gives LPG.
        const bool metano = (std::llround(f.Valore(161)) & 0x02) != 0;
        dao::Recordset c2;
        // Each step needs the one before it, and the chain stops at the first failure. The table
        // may already be open by then, which is why it is closed separately below.
        if (DatabaseSensori.OpenTable(QStringLiteral("C2_DEFAULT"), c2) == dao::err::Ok &&
            c2.SetIndex(QStringLiteral("PER_CARBURANTE")) == dao::err::Ok &&
            c2.Seek(QStringLiteral("="), {metano ? QStringLiteral("CNG") : QStringLiteral("LPG")}) == dao::err::Ok &&
            !c2.NoMatch()) {
            for (int i = 0; i < 16; ++i) {
                const QVariant v = c2.Fields(QStringLiteral("CorrOL_%1").arg(i + 1));
                bool ok = false;
                const double x = v.toDouble(&ok);
                // A percentage is stored on a scale where 100 is 1024, so 10 becomes 102.4. An
                // empty or non-numeric field leaves its record untouched. CorrOL_1 goes to record
                // 417 and CorrOL_16 to 432.
                if (v.isValid() && !v.isNull() && ok) s.Scrivo(417 + i, x * 1024 / 100);
            }
        }
        if (c2.IsOpen()) c2.Close();
    }
    ChiudoDatabaseSensori();
}

}  // namespace

// Saves the page's values in the map image, and on request the air correction with its default
// tables. A missing file and a write error are told apart because the exit treats them
// differently.
EsitoSalvataggio SalvoParametriOBD(const QString& percorso, bool ariaOBD) {
    if (!VerificoEsistenzaFile(percorso, kSoloFile)) return EsitoSalvataggio::ImmagineMancante;
    FileImmagine f;
    if (!f.Apro(percorso)) return EsitoSalvataggio::ErroreScrittura;
    SalvataggioImmagine s(f);
    s.Scrivo(3075, TipoCollegamentoOBD.Valore);
    // A list never read is not saved over the image's.
    if (OBD_.ListeLette) {
        s.Scrivo(3076, PIDRichiestiVisualizzazione.Numero);
        for (int i = 0; i < kPIDRichiesti; ++i) s.Scrivo(3077 + i, PIDRichiestiVisualizzazione.PID[size_t(i)]);
    }
    s.Scrivo(3093, ModoMemory6.Valore);
    if (ariaOBD && s.Riuscito()) {
        const int64_t o = std::llround(f.Valore(190)) & 0xFF;
        // Clears bits 0x01 and 0x08 and sets 0x02, keeping the others: 0x0D becomes 0x06. The
        // tables follow only if this write succeeded, so they are not replaced while the option is
        // still the old one.
        if (s.Scrivo(190, double((o & ~int64_t(0x09)) | 0x02))) caricoTabelleAria(f, s);
    }
    const EsitoSalvataggio e = s.Chiudo();
    if (e != EsitoSalvataggio::Salvato) return e;
    // The read values move up only after the file has been closed successfully; after a failed
    // save the page still counts as changed.
    TipoCollegamentoOBD.ValoreLetto = TipoCollegamentoOBD.Valore;
    ModoMemory6.ValoreLetto = ModoMemory6.Valore;
    if (!ModoFuoriLinea) ImmagineModificata = !ModoGuidato;
    return e;
}

// A reply that arrives while another page is active is accepted without effect, so it cannot alter
// this page's state.
bool RispostaParOBD(const Risposta& r) {
    if (PaginaAttiva != IdPagina::T_ParOBD) return true;
    switch (r.Byte(2)) {
    case 0xE0: return rispostaE0(r);
    case 0xDE: return rispostaDE(r);
    case 0xDC: return rispostaDC(r);
    case 0xDF: return rispostaDF(r);
    default: return true;
    }
}

// Chooses the next step from the identifier and the awaited code together, since the same 0xDE
// acknowledgement can end an exit, start the configuring phase or close it. Pairs it does not know
// are reported as ignored.
EsitoRiga ConfermaParOBD(uint8_t lid, int16_t c) {
    if (PaginaAttiva != IdPagina::T_ParOBD) return EsitoRiga::Ignorata;
    if (c == codice::UscitaParOBD && (lid == 0xDE || lid == 0xE0)) return scritturaUscita();
    if (lid == 0xDE && c == codice::ConfigurazioneParOBD) {
        fermoTimeOut();
        // The ECU now holds the configuring PIDs, so their values are polled until rispostaDF has
        // them all.
        ciclica("21DF");
        SequenzaLettura.Indice = -1;
        risposte::Rilascio();
        rilascio();
        return EsitoRiga::Fatta;
    }
    if (lid == 0xDE && c == codice::CollegamentoParOBD) {
        fermoTimeOut();
        // The ECU has its own list again, so a later 21DE read may once more replace the stored
        // one.
        OBD_.ListaConfigurazione = false;
        aggiorno();
        risposte::Rilascio();
        if (T_ParOBD* p = PaginaParOBD()) {
            p->BoxParOBD.SetEnabled(true);
            if (p->Segnalazione.Caption() == testo("SEGNALAZIONE.3")) p->Segnalazione.SetCaption(QString());
        }
        rilascio();
        return EsitoRiga::Fatta;
    }
    if (lid == 0xE0 && c == codice::CollegamentoParOBD) {
        fermoTimeOut();
        // Writes still in the sequence go first. Only then is the list read again, and rispostaDE
        // follows it with 21DC.
        if (InvioProssimaRichiesta(SequenzaScrittura)) return EsitoRiga::Fatta;
        InvioDiretto(QByteArray::fromHex("21DE"), ParametriCollegamento.Tempo_TP > 0 ? ParametriCollegamento.Tempo_TP : 400);
        return EsitoRiga::Fatta;
    }
    return EsitoRiga::Ignorata;
}

void RifiutoParOBD(int16_t c) {
    // The exit's Yes refused: the page stays with the lists it shows, for the
    // next Yes (the exit ends in the exit); a refused revert leaves them unread.
    if (c == codice::UscitaParOBD && OBD_.UscitaMostrata) return;
    svuotoListe();
    if (T_ParOBD* p = PaginaParOBD()) {
        p->BoxParOBD.SetEnabled(false);
        p->BoxM6.SetEnabled(false);
    }
}

// Also runs for requests that are not this page's. The lists and the controls are dealt with in
// either case, the write sequence only when the lost code lies between 1400 and 1499.
void TimeOutParOBD(ContestoTimeOut&) {
    T_ParOBD* p = PaginaParOBD();
    const bool propri = CodiceAtteso >= codice::IntervalloParOBD.Da && CodiceAtteso <= codice::IntervalloParOBD.A;
    // A lost write of the exit keeps the page as it shows (the exit ends in the exit).
    const bool uscita = CodiceAtteso == codice::UscitaParOBD;
    // The index is checked before it is used, as -1 means that no sequence is running. The result
    // is true only if the lost request is the write the sequence had reached.
    const bool scritturaPersa = propri && SequenzaScrittura.Indice >= 0 && SequenzaScrittura.Indice < kVociSequenza &&
                                CodiceAtteso == SequenzaScrittura.Codici[SequenzaScrittura.Indice];
    // The lists are read again on the new link, unless the page holds lists
    // a new read would not give back (the ECU holding the configuring PIDs,
    // the defaults applied, a change of the technician's): the exit writes
    // what the page shows.
    const bool modifiche = ModificheParOBD();
    const bool tenute = OBD_.ListaConfigurazione || modifiche;
    // The changes were evaluated beforehand because emptying the lists also clears the one they
    // are compared with.
    if (!uscita && !tenute) svuotoListe();
    if (p) {
        if (modifiche || uscita) {
            // No reads start over: the page stays usable as it stands.
            p->BoxParOBD.SetEnabled(true);
            p->ComImpostata.SetEnabled(true);
            if (scritturaPersa)
                p->Segnalazione.SetCaption(testo("SEGNALAZIONE.2"));
            else if (p->Segnalazione.Caption() == testo("SEGNALAZIONE.0"))
                p->Segnalazione.SetCaption(QString());
        } else {
            // Locked until the new reads fill the page again.
            p->BoxParOBD.SetEnabled(false);
        }
        p->SetEnabled(true);
    }
    // The code belongs to someone else, and so may the write sequence, which is left alone.
    if (!propri) return;
    risposte::AzzeroSequenzaScrittura();
}

void MostroT_ParOBD() {
    AproPagina<T_ParOBD>(Apertura::Intera);
}

}  // namespace cadrix
