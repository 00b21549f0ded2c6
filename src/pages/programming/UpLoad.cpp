/*
 * Reads the ECU's calibration memory and stores it as a file pair in the archive folder picked in
 * a tree. Salva_Click checks the names, keeps the destination in PercorsoSalvataggio and queues
 * the write request; scritturaUpLoad takes its acknowledgement and starts the memory read through
 * AvvioLetturaUpLoad. When the read ends, fineLetturaUpLoad enables the timer Converto, whose
 * single tick writes the pair and refills the tree. A refusal or a time-out ends in
 * LetturaFallita, which frees the page for another try. The link code reaches the page through the
 * table filled in RegistroUpLoad, and the free functions look the page up each time because it may
 * have been closed meanwhile.
 */
#include "pages/programming/UpLoad.h"

#include "pages/archive/ElenchiFile.h"
#include "base/Colori.h"
#include "base/File.h"
#include "base/Lingua.h"
#include "base/MsgBox1.h"
#include "base/Stato.h"
#include "calibration/LetturaMemoria.h"
#include "link/Coda.h"
#include "link/Codici.h"
#include "link/Gestori.h"
#include "link/Principale.h"
#include "link/Registro.h"
#include "link/Servizi.h"
#include "link/Stato.h"
#include "link/Trama.h"
#include "livedata/Stato.h"
#include "pages/comune/Pagina.h"
#include "pages/programming/Registrazione.h"
#include "platform/forms/Beep.h"
#include "platform/forms/Keys.h"
#include "platform/forms/MDIForm.h"
#include "platform/forms/Units.h"
#include "platform/system/Paths.h"
#include "pages/programming/CampiArchivio.h"
#include "pages/programming/CatenaDownload.h"
#include "pages/programming/FileMappa.h"
#include "pages/programming/Interrogazione.h"
#include "pages/programming/NomiArchivio.h"
#include "pages/programming/Stato.h"
#include "replies/Passi.h"
#include "replies/Stato.h"

#include <QDir>
#include <QFile>

namespace cadrix {
namespace {

// The form's name doubles as the name of its section in the language file.
const QString kSezioneUpLoad = QString::fromLatin1(kFinestraUpLoad);

// Must stay below kSezioneUpLoad: objects of one source file are initialised in the order they are
// defined.
const TestiSezione testoUpLoad(kSezioneUpLoad);

}  // namespace

UpLoad* PaginaUpLoad() {
    return forms::FindLoadedForm<UpLoad>(QString::fromLatin1(kFinestraUpLoad));
}

UpLoad::UpLoad() : Form(QString::fromLatin1(kFinestraUpLoad), forms::FormKind::MdiChild) {
    PreparoPagina(*this);
    SfondoFinestre.SetStretch(true);
    LMappe.SetImageList(&Immagini);
    ListaFXW1.SetSorted(true);
    MostroAttivo(BarraPercentuale, false);
    PreparoSegnalazione(Segnalazione1);
    Segnalazione1.SetUseMnemonic(false);
    LabEste.SetBackStyle(0);
    for (int16_t i = 0; i < 5; ++i) LabSF[i].SetBackStyle(0);

    Load = [this] { Form_Load(); };
    Resize = [this] { Form_Resize(); };
    KeyDown = [this](int16_t& codice, int16_t maiuscole) {
        PremoEsci(codice, maiuscole, Esci, [this] { Esci_Click(); });
    };
    // A non-zero annulla refuses the unload, so the window's own close command does nothing here
    // and the user leaves through Esci. Unloads with another mode pass.
    QueryUnload = [](int16_t& annulla, int16_t modo) {
        if (modo == forms::vbFormControlMenu) annulla = -1;
    };
    // Stopped so that no tick of Converto reaches a page that is going away.
    Unload = [this](int16_t&) {
        Converto.SetEnabled(false);
    };
    LMappe.NodeClick = [this](int32_t nodo) { LMappe_NodeClick(nodo); };
    // Focus on the tree empties the message, so code that moves the focus or enables the page has
    // to write its message afterwards.
    LMappe.GotFocus = [this] { Segnalazione1.SetCaption(QString()); };
    // The callback shows SEGNALAZIONE1.0 as long as no fuel folder is chosen, and clears the
    // message otherwise.
    ColleghoCampiArchivio(Campi(), &Salva, [this] {
        Segnalazione1.SetCaption(CartellaCarburante.isEmpty() ? testoUpLoad(QStringLiteral("SEGNALAZIONE1.0")) : QString());
    });
    Salva.Click = [this] { Salva_Click(); };
    Esci.Click = [this] { Esci_Click(); };
    Converto.OnTimer = [this] { Converto_Timer(); };
}

UpLoad::~UpLoad() = default;

CampiArchivio UpLoad::Campi() { return CampiDellaPagina(*this); }

// Creates both fuel folders first, so the tree has them even in an empty archive. The object fermo
// acts until the function returns and thus spans the folder scan too.
void UpLoad::RiempioAlbero(const QString& selezione, int32_t& indice) {
    TimeOutSospeso fermo;
    CreoPercorso(CartellaApplicazione + QStringLiteral("\\USER_MAPS\\CNG\\"));
    CreoPercorso(CartellaApplicazione + QStringLiteral("\\USER_MAPS\\LPG\\"));
    indice = CreoElenchiFile(QStringLiteral("USER_MAPS"), QString(), true, !FlagEdizione.EdizioneKitBRX, false, LMappe,
                             selezione);
}

// The order matters: the brand images are loaded before the tree is built, and IniVariabili runs
// before the last folder is selected, because it would otherwise wipe the fields that
// LMappe_NodeClick has just filled.
void UpLoad::Form_Load() {
    SetBackColor(ColoreSfondo);
    PaginaAttiva = IdPagina::UpLoad;
    Servizio(Servizi().PosizionoPagina, *this, int32_t(0));
    Principale().Finestra.SetCaption(testoUpLoad(QStringLiteral("CAPTION.0")));
    Segnalazione1.SetForeColor(forms::vbBlack);
    Esci.SetCaption(LeggoTestoLingua(QLatin1String(kSezioneTasti), QStringLiteral("ESCI")));
    Salva.SetCaption(LeggoTestoLingua(QLatin1String(kSezioneTasti), QStringLiteral("SALVA")));
    for (int16_t i = 0; i < 5; ++i) {
        LabSF[i].SetCaption(testoUpLoad(QStringLiteral("LABSF.%1").arg(i)));
        LabSF[i].SetForeColor(kBluScuro);
    }
    // mid(1) drops the leading character of the second extension: ".AAA" and ".BBB" would show as
    // ".AAA/BBB".
    LabEste.SetCaption(FlagEdizione.EdizioneNRK ? EstensioneFileMappa + QLatin1Char('/') + EstensioneImmagineMappa.mid(1)
                                                : EstensioneFileMappa);
    LabEste.SetForeColor(kBluScuro);
    {
        TimeOutSospeso fermo;
        CaricoImmaginiMarchi(Immagini);
    }
    RiempioAlbero(UltimoPercorsoOnline, IndiceNodoUltimoPercorso);
    TabellaValoriCanali[0].StatoCentralina[0] = 0;
    IniVariabili();
    // Reopens the folder last used; the click handler is called directly so that the fields follow
    // the selection.
    if (IndiceNodoUltimoPercorso > 0) {
        LMappe.SetSelectedItem(IndiceNodoUltimoPercorso);
        LMappe.EnsureVisible(IndiceNodoUltimoPercorso);
        LMappe_NodeClick(IndiceNodoUltimoPercorso);
    }
    // The running sequences are stopped before the page sets up its own status query.
    FermoSequenze();
    ImpostoInterrogazione(RichiestaStatoCentralina(), 250, 2000);
    Form_Resize();
}

// Laid out from the bottom up: buttons, bar, message, then the tree takes half of what is left.
// With a height of 9000, Esci is at 8360, the bar at 7660, the message at 7060 and the tree is
// (7060 - 240 - 300) / 2 = 3260 high, so the first field starts at 4000.
void UpLoad::Form_Resize() {
    StendoSfondo(*this, SfondoFinestre);
    const int32_t w = ScaleWidth(), h = ScaleHeight();
    constexpr int32_t margine = 240, altoTasto = 400, largoTasto = 1500;
    Esci.Move((w - largoTasto) / 2, h - altoTasto - margine, largoTasto, altoTasto);
    Salva.Move(Esci.Left() + largoTasto * 12 / 10, Esci.Top(), largoTasto, altoTasto);
    for (forms::CommandButton* b : {&Esci, &Salva}) {
        b->SetVisible(true);
        b->SetEnabled(true);
    }
    BarraPercentuale.Move(w / 4, Esci.Top() - 700, w / 2, 300);
    Segnalazione1.Move(margine, BarraPercentuale.Top() - 600, w - 2 * margine, 500);
    // The lower limit is applied last and wins: a width of 12000 gives 9000, a width of 3000 gives
    // 4000 even though that is wider than the page.
    const int32_t largo = std::max<int32_t>(std::min<int32_t>(w - 2 * margine, 9000), 4000);
    const int32_t sinistra = (w - largo) / 2;
    LabSF[4].Move(sinistra, margine, largo, 300);
    const int32_t altoAlbero = std::max<int32_t>((Segnalazione1.Top() - margine - 300) / 2, 1500);
    LMappe.Move(sinistra, margine + 300, largo, altoAlbero);
    int32_t y = LMappe.Top() + altoAlbero + 200;
    forms::TextBox* campi[] = {&NomeMarca, &NomeModello, &NomeCentralina, &NomeCdxMod};
    for (int16_t i = 0; i < 4; ++i) {
        LabSF[i].Move(sinistra, y, 1800, 300);
        campi[i]->Move(sinistra + 1900, y - 30, 2600, 315);
        y += 420;
    }
    LabEste.Move(NomeCdxMod.Left() + NomeCdxMod.Width() + 60, NomeCdxMod.Top() + 30, 1200, 300);
    // As high as the four fields beside it: three steps of 420 plus one field of 315 make 1575.
    ListaFXW1.Move(sinistra + largo - 2600, NomeMarca.Top(), 2600, NomeCdxMod.Top() + 315 - NomeMarca.Top());
}

// Back to no destination chosen. PercorsoSalvataggio is left alone on purpose of use:
// Converto_Timer calls this and still needs the path for its disk-full message.
void UpLoad::IniVariabili() {
    CartellaCarburante.clear();
    SvuotoCampiArchivio(Campi());
}

// The node's full path is split into its components, so USER_MAPS\LPG\X arrives as three names.
void UpLoad::LMappe_NodeClick(int32_t nodo) {
    ScelgoNodoArchivio(Campi(), nodo, LMappe.FullPath(nodo).trimmed().split(QLatin1Char('\\')));
}

// Everything that can fail on the PC side is settled before the ECU is asked: names, overwrite
// consent, folder. Nothing is written here; the handler returns once the request is queued, and
// the files follow in Converto_Timer.
void UpLoad::Salva_Click() {
    if (!Salva.Enabled()) return;
    Segnalazione1.SetCaption(QString());
    const QString marca = NomeMarca.Text().trimmed(), modello = NomeModello.Text().trimmed(),
                  centralina = NomeCentralina.Text().trimmed(), nome = NomeCdxMod.Text().trimmed();
    const QString relativa = CartellaRelativaArchivio(CartellaCarburante.trimmed(), marca, modello, centralina);
    const QString cartella = CartellaApplicazione + QLatin1Char('\\') + relativa;
    // Every name one component inside the fuel folder, else the destination is incomplete.
    if (!CartellaCarburanteValida(CartellaCarburante.trimmed()) || !NomeCampoValido(marca, MarcaAlbero) ||
        !NomeCampoValido(modello, ModelloAlbero) || !NomeCampoValido(centralina, CentralinaAlbero) ||
        !NomeDigitabile(nome) || !DentroCartellaCarburante(CartellaCarburante.trimmed(), cartella)) {
        Segnalazione1.SetCaption(testoUpLoad(QStringLiteral("SEGNALAZIONE1.0")));
        return;
    }
    RicordoUltimoSalvataggio(relativa, nome);
    // Kept in the page because the read runs long after this handler has returned. Changing it
    // before Converto has ticked would redirect the files.
    PercorsoSalvataggio = cartella + QLatin1Char('\\') + nome;
    if (CoppiaTaraturaEsistente(PercorsoSalvataggio, FlagEdizione.EdizioneNRK) && !ConfermoSovrascrittura()) {
        NomeCdxMod.SetFocus();
        return;
    }
    if (!CreoCartellaCoppia(cartella)) {
        forms::Beep();
        Segnalazione1.SetCaption(testoUpLoad(QStringLiteral("SEGNALAZIONE1.1")));
        NomeCdxMod.SetFocus();
        return;
    }
    // The length 3 is needed: the last byte is zero, and without a length the array would end
    // before it.
    ImpostoRichiestaSingola(SequenzaScrittura, QByteArray("\x3B\xCE\x00", 3), codice::LetturaMemoriaCopia);
    AccodoRichiesta(SequenzaScrittura.Messaggi[0], codice::LetturaMemoriaCopia, 2000, 100);
}

void UpLoad::Converto_Timer() {
    // One tick for each read: the timer stays off until fineLetturaUpLoad enables it again.
    Converto.SetEnabled(false);
    int16_t esito = kFileMappaErrore;
    {
        TimeOutSospeso fermo;
        const QString immagine = CartellaApplicazione + QStringLiteral("\\CDXMAPPA.TMP");
        // Nothing is deleted first: a failed write leaves the old pair as it was.
        esito = ScrivoCoppiaTaratura(immagine, PercorsoSalvataggio, FlagEdizione.EdizioneNRK);
        // The temporary image goes whatever the outcome, and ImmagineLetta is cleared with it, so
        // a new attempt has to read the memory again.
        if (VerificoEsistenzaFile(immagine)) QFile::remove(system::ResolvePath(immagine));
        ImmagineLetta = false;
        int32_t nessuno = -1;
        // No folder is to be selected after saving, so the index returned is dropped.
        RiempioAlbero(QString(), nessuno);
        IniVariabili();
    }
    BarraPercentuale.SetEnabled(false);
    BarraPercentuale.SetVisible(false);
    SetEnabled(true);
    Esci.SetFocus();
    // Last: enabling the page may hand the focus to the tree, which empties the
    // message. A full disk is named with the folder it could not write in.
    if (esito == kFileMappaDiscoPieno) {
        // Drops the file name from the base path, then uses forward slashes for ResolvePath; the
        // result is turned back to the platform's separators for display.
        QString cartella = PercorsoSalvataggio.section(QLatin1Char('\\'), 0, -2);
        cartella.replace(QLatin1Char('\\'), QLatin1Char('/'));
        Segnalazione1.SetCaption(testoUpLoad(QStringLiteral("DISCO_PIENO")).arg(QDir::toNativeSeparators(system::ResolvePath(cartella))));
    } else {
        // Any outcome other than written or disk full, the initial kFileMappaErrore included,
        // gives SEGNALAZIONE1.6.
        Segnalazione1.SetCaption(testoUpLoad(esito == kFileMappaScritto ? QStringLiteral("SEGNALAZIONE1.4") : QStringLiteral("SEGNALAZIONE1.6")));
    }
}

// The message is set after the page is enabled, since enabling may give the tree the focus and so
// clear it.
void UpLoad::LetturaFallita(const QString& causa) {
    BarraPercentuale.SetEnabled(false);
    BarraPercentuale.SetVisible(false);
    SetEnabled(true);
    Segnalazione1.SetCaption(testoUpLoad(QStringLiteral("SEGNALAZIONE1.3")) + QLatin1Char(' ') + causa);
}

void UpLoad::Esci_Click() {
    if (!Esci.Enabled()) return;
    // If the read has ended but the tick has not come yet, leaving here means that no pair is
    // written.
    Converto.SetEnabled(false);
    Servizio(Servizi().ChiudoPaginaDi, QString::fromLatin1(kFinestraUpLoad), false);
}

void TimeOutUpLoad(ContestoTimeOut&) {
    UpLoad* p = PaginaUpLoad();
    // Done for a time-out on any request; the rest concerns only the codes of the memory copy.
    if (p) p->SetEnabled(true);
    if (CodiceAtteso < codice::CopiaPrimo || CodiceAtteso > codice::CopiaUltimo) return;
    const QString causa = TestoLetturaInterrotta();
    risposte::AzzeroSequenzaScrittura();
    // The write sequence is reset even when the page is gone; only the message and the focus need
    // it open.
    if (!p) return;
    p->LetturaFallita(causa);
    p->Salva.SetFocus();
}

void AvvioLetturaUpLoad() {
    const int16_t passi = PreparoLetturaMemoria();
    const int16_t c = codice::LetturaMemoriaCopia;
    BarraPagina(c, passi, true);
    QString testo = LeggoTestoLingua(QString::fromLatin1(kFinestraUpLoad), QStringLiteral("SEGNALAZIONE1.5"));
    // Without this service installed the text is shown with its "Fxx" unchanged.
    if (Servizi().SostituiscoEstensione)
        testo = Servizi().SostituiscoEstensione(testo, QStringLiteral("Fxx"), EstensioneFileMappa);
    Messaggio1Pagina(c, testo);
    InvioDiretto(RichiestaLetturaMemoria(IndirizzoLetturaMemoria));
}

namespace {

// 0x3B 0xCE acknowledged under 900: the calibration read starts.
EsitoRiga scritturaUpLoad(uint8_t lid, int16_t codice) {
    // Both the identifier and the code must match; any other acknowledgement is answered with
    // Ignorata and starts nothing.
    if (lid != 0xCE || codice != codice::LetturaCalibrazione) return EsitoRiga::Ignorata;
    risposte::Fermo();
    risposte::Pausa();
    AvvioLetturaUpLoad();
    return EsitoRiga::Fatta;
}

// A final refusal under 900-949 while the page is open.
void rifiutoUpLoad(int16_t c, const RifiutoRichiesta& r) {
    if (PaginaAttiva != IdPagina::UpLoad) return;
    const QString causa = TestoLetturaInterrotta(r.Motivo);
    Messaggio1Pagina(c, testoUpLoad(QStringLiteral("SEGNALAZIONE1.3")));
    ValoreBarraPagina(c, 0);
    // Replaces the plain message set above with the same text followed by the cause, and hides the
    // bar.
    if (UpLoad* p = PaginaUpLoad()) p->LetturaFallita(causa);
    risposte::Abilito(kFinestraUpLoad);
}

// The read is complete: the page converts the image (its timer Converto).
void fineLetturaUpLoad(int16_t) {
    FermoLettura();
    risposte::Rilascio();
    // The files are written in a later tick, after this handler has returned. With the page closed
    // nothing is converted.
    if (UpLoad* p = PaginaUpLoad()) p->Converto.SetEnabled(true);
}

}  // namespace

void RegistroUpLoad() {
    const auto pagina = SuPagina(&PaginaUpLoad);
    RegistroFinestra(QString::fromLatin1(kFinestraUpLoad),
                     {.Apri =
                          [] {
                              AproPagina<UpLoad>(Apertura::Mostrata);
                          },
                      .TimeOut = &TimeOutUpLoad,
                      .Codici = {{codice::CopiaPrimo, codice::CopiaUltimo}},
                      .Scrittura = &scritturaUpLoad,
                      .Rifiuto = &rifiutoUpLoad,
                      .Messaggio1 = pagina([](UpLoad& p, const QString& t) { p.Segnalazione1.SetCaption(t); }),
                      .Barra = pagina([](UpLoad& p, int16_t massimo, bool mostra) {
                          // The maximum is set even when the bar is not to be shown; value and
                          // visibility change only when it is.
                          p.BarraPercentuale.SetMax(massimo);
                          if (!mostra) return;
                          p.BarraPercentuale.SetValue(0);
                          p.BarraPercentuale.SetEnabled(true);
                          p.BarraPercentuale.SetVisible(true);
                      }),
                      .ValoreBarra = pagina([](UpLoad& p, int16_t v) { p.BarraPercentuale.SetValue(v); }),
                      .FineLettura = &fineLetturaUpLoad});
}

}  // namespace cadrix
