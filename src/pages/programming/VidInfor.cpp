/*
 * Shows the version and date of the sensor database and a table of the software files named in the
 * products INI. Form_Load sets the texts, lays the page out and then fills both parts; the layout
 * has to come first because ListaSoftware takes its width from BoxSW. The table is built in two
 * steps: SoftwareInProdottiINI extracts the names from the INI into a list file, and ListaSoftware
 * reads that file back, keeping the names whose file exists.
 */
#include "pages/programming/VidInfor.h"

#include "base/Colori.h"
#include "base/Database.h"
#include "base/File.h"
#include "base/Ini.h"
#include "base/Lingua.h"
#include "base/Stato.h"
#include "database/DatabaseSensori.h"
#include "database/Stato.h"
#include "link/Principale.h"
#include "link/Registro.h"
#include "link/Servizi.h"
#include "pages/comune/Pagina.h"
#include "pages/programming/Registrazione.h"
#include "platform/forms/Keys.h"
#include "platform/forms/MDIForm.h"
#include "platform/system/Paths.h"
#include "pages/programming/FileAppoggio.h"
#include "pages/programming/SRecord.h"

#include <QDate>
#include <QFile>
#include <QSet>

namespace cadrix {
namespace {

const QString kSezioneVidInfor = QString::fromLatin1(kFinestraVidInfor);

const TestiSezione testoVidInfor(kSezioneVidInfor);
// A function rather than a constant, so that CartellaApplicazione is read at each call and not
// during static initialisation.
QString fileElenco() { return CartellaApplicazione + QStringLiteral("/SOFTWARE/ELENCOS19PROD.TXT"); }

}  // namespace

VidInfor::VidInfor() : Form(QString::fromLatin1(kFinestraVidInfor), forms::FormKind::MdiChild) {
    PreparoPagina(*this);
    SfondoFinestre.SetStretch(true);
    for (int16_t i = 0; i < 2; ++i) {
        VerDati[i].SetLocked(true);
        LabInfor[i].SetBackStyle(0);
    }
    Load = [this] { Form_Load(); };
    Resize = [this] { Form_Resize(); };
    // Ctrl+Esc and Alt+Esc leave too: only Shift keeps Esc from leaving.
    KeyDown = [this](int16_t& codice, int16_t maiuscole) {
        PremoEsci(codice, maiuscole & forms::vbShiftMask, Esci, [this] { Esci_Click(); });
    };
    // Closing from the window's menu is cancelled and turned into Esci_Click, which also brings
    // the main menu back. It does nothing while Esci is disabled.
    QueryUnload = [this](int16_t& annulla, int16_t modo) {
        if (modo != forms::vbFormControlMenu) return;
        annulla = -1;
        if (Esci.Enabled()) Esci_Click();
    };
    Esci.Click = [this] { Esci_Click(); };
}

void VidInfor::Form_Load() {
    SetBackColor(ColoreSfondo);
    BoxSW.SetBackColor(ColoreSfondo);
    ElencoSW.SetBackColor(ColoreSfondo);
    Servizio(Servizi().PosizionoPagina, *this, int32_t(0));
    Principale().Finestra.SetCaption(testoVidInfor(QStringLiteral("CAPTION")));
    BoxSW.SetCaption(testoVidInfor(QStringLiteral("BOXSW.CAPTION")));
    BoxSW.SetForeColor(forms::vbBlack);
    for (int16_t i = 0; i < 2; ++i) {
        LabInfor[i].SetCaption(testoVidInfor(QStringLiteral("LABINFOR.%1").arg(i)));
        LabInfor[i].SetForeColor(kBluScuro);
    }
    Esci.SetCaption(LeggoTestoLingua(QLatin1String(kSezioneTasti), QStringLiteral("ESCI")));
    Form_Resize();
    VisInfVerDati();
    ListaSoftware();
}

// The box follows the page between 6000 and 10000: a width of 9000 gives 7800, so the two fields
// are 3900 - 480 = 3420 wide and start at 240 and 4140.
void VidInfor::Form_Resize() {
    StendoSfondo(*this, SfondoFinestre);
    const int32_t w = ScaleWidth(), h = ScaleHeight();
    const int32_t alto = 450;
    Esci.Move((w - 1800) / 2, h - 2 * alto - 250, 1800, alto);
    Esci.SetVisible(true);
    Esci.SetEnabled(true);
    const int32_t larghezza = std::min<int32_t>(std::max<int32_t>(w - 1200, 6000), 10000);
    BoxSW.Move((w - larghezza) / 2, 120, larghezza, std::max<int32_t>(Esci.Top() - 2 * 120, 3000));
    for (int16_t i = 0; i < 2; ++i) {
        LabInfor[i].Move(240 + i * (larghezza / 2), 330, larghezza / 2 - 480, 250);
        VerDati[i].Move(240 + i * (larghezza / 2), 600, larghezza / 2 - 480, 315);
    }
    ElencoSW.Move(240, 1100, larghezza - 480, std::max<int32_t>(BoxSW.Height() - 1100 - 120, 1000));
}

void VidInfor::Esci_Click() {
    // The menu is loaded before this page goes, and the instance is released last; keep any use of
    // the page's members above that call.
    Servizio(Servizi().CaricoMenuPrincipale);
    forms::Unload(*this);
    Servizio(Servizi().RilascioIstanza, *this);
}

// Uses only the first record of INFORMAZIONI. If the database or the table does not open, or the
// table is empty, the boxes keep their text.
void VidInfor::VisInfVerDati() {
    if (AproDatabaseSensori(CartellaApplicazione, NomeDatabaseSensori)) {
        // Declared in the inner block, so the recordset is destroyed before the database is closed
        // below.
        dao::Recordset rs;
        if (DatabaseSensori.OpenTable(QStringLiteral("INFORMAZIONI"), rs) == dao::err::Ok && !rs.Eof()) {
            const QVariant versione = rs.Fields(QStringLiteral("Ver_Dati"));
            VerDati[0].SetText(versione.isNull() ? QString() : versione.toString());
            const QVariant data = rs.Fields(QStringLiteral("Data_Agg"));
            QDate d;
            // Only a real date type is accepted; a date stored as text leaves the box empty.
            if (data.metaType().id() == QMetaType::QDate || data.metaType().id() == QMetaType::QDateTime)
                d = data.toDate();
            VerDati[1].SetText(d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString());
        }
    }
    ChiudoDatabaseSensori();
}

// Returns true only when the list file has just been written from the INI. On false the caller
// must not read it, since a list from an earlier run may still be there.
bool VidInfor::SoftwareInProdottiINI() {
    const QString ini = IniProdotti();
    if (!VerificoEsistenzaFile(ini)) return false;
    QStringList righe;
    if (!LeggoRigheFile(ini, righe)) return false;
    QByteArray elenco;
    for (const QString& r : righe) {
        const QString t = r.trimmed();
        // Blank lines, lines starting with an apostrophe and section headers carry no software
        // name.
        if (t.isEmpty() || t.startsWith(QLatin1Char('\'')) || t.startsWith(QLatin1Char('['))) continue;
        const qsizetype uguale = t.indexOf(QLatin1Char('='));
        // Splits at the first equals sign: "K=ABC.S19" yields "ABC.S19", while "K=" and a line
        // without the sign are skipped.
        if (uguale < 0 || uguale == t.size() - 1) continue;
        elenco += t.mid(uguale + 1).toLatin1() + QByteArrayLiteral("\r\n");
    }
    CreoPercorso(CartellaApplicazione + QStringLiteral("/SOFTWARE/"));
    // With no names found, the old list is removed so that it cannot pass for a current one.
    if (elenco.isEmpty()) {
        QFile::remove(system::ResolvePath(fileElenco()));
        return false;
    }
    return ScrivoFileSostituendo(fileElenco(), elenco);
}

void VidInfor::ListaSoftware() {
    forms::Grid& g = ElencoSW;
    g.SetCols(4);
    g.SetFixedCols(0);
    g.SetRows(1);
    g.SetFixedRows(1);
    // Columns 1 to 3 get the same heading text, which lets the grid merge them into one heading
    // cell.
    g.SetMergeCells(forms::flexMergeFree);
    g.SetMergeRow(0, true);
    const int32_t larghezza = BoxSW.Width() - 2 * g.Left();
    g.SetWidth(larghezza);
    const QString intestazione = testoVidInfor(QStringLiteral("ELENCOSW.1"));
    g.SetTextMatrix(0, 0, testoVidInfor(QStringLiteral("ELENCOSW.0")));
    for (int c = 1; c <= 3; ++c) g.SetTextMatrix(0, c, intestazione);
    g.SetColWidth(1, 1200);
    g.SetColWidth(2, 550);
    g.SetColWidth(3, 550);
    // The name column takes what the fixed ones leave of 93% of the width: for 7320 that is 6807 -
    // 2300 = 4507.
    g.SetColWidth(0, int32_t(0.93 * larghezza) - 1200 - 550 - 550);
    g.SetColAlignment(0, forms::flexAlignLeftCenter);
    g.SetColAlignment(1, forms::flexAlignLeftCenter);
    g.SetColAlignment(2, forms::flexAlignCenterCenter);
    g.SetColAlignment(3, forms::flexAlignCenterCenter);
    for (int c = 0; c < 4; ++c) {
        g.SetRow(0);
        g.SetCol(c);
        g.SetCellAlignment(forms::flexAlignCenterCenter);
    }
    CreoPercorso(CartellaApplicazione + QStringLiteral("/SOFTWARE/"));
    // This blank row is there even when no list can be made; the software rows follow it from row
    // 2.
    g.AddItem(QString());
    g.SetRow(1);
    g.SetCol(0);
    g.SetCellForeColor(forms::vbBlue);
    g.SetCellAlignment(forms::flexAlignCenterCenter);
    if (!SoftwareInProdottiINI()) return;
    QStringList righe;
    if (!LeggoRigheFile(fileElenco(), righe)) return;
    QSet<QString> visti;
    for (const QString& r : righe) {
        const QString voce = r.trimmed();
        if (!NomeSoftwareValido(voce) || !VerificoEsistenzaFile(PercorsoSoftware(voce))) continue;
        // Cuts the last four characters, the extension: "ABC.S19" becomes "ABC".
        const QString nome = voce.size() > 4 ? voce.left(voce.size() - 4) : voce;
        // Duplicates are judged without extension and regardless of case, so "abc.S19" after
        // "ABC.S19" is dropped and the first one stays.
        const QString chiave = nome.trimmed().toUpper();
        if (visti.contains(chiave)) continue;
        visti.insert(chiave);
        const QString id = LeggoIdentificazioneFileHex(PercorsoSoftware(voce));
        // An identification of 11 characters is split 5 + 3 + 3 over the columns: "ABCDE123456"
        // gives ABCDE, 123 and 456. With any other length the row shows the name alone.
        g.AddItem(id.size() == 11 ? QStringList{nome, id.mid(0, 5), id.mid(5, 3), id.mid(8, 3)}.join(QLatin1Char('\t'))
                                  : nome);
        if (id.size() == 11) {
            // Cell colour applies to the current cell, so the new row and column 2 are selected
            // first.
            g.SetRow(g.Rows() - 1);
            g.SetCol(2);
            g.SetCellForeColor(forms::vbRed);
        }
    }
    // Leaves the blank row as the current cell instead of the last one coloured.
    g.SetRow(1);
    g.SetCol(0);
}

void MostroVidInfor() {
    AproPagina<VidInfor>(Apertura::Mostrata);
}

void RegistroVidInfor() { RegistroFinestra(QString::fromLatin1(kFinestraVidInfor), {.Apri = [] { MostroVidInfor(); }}); }

}  // namespace cadrix
