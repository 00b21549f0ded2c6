// Every question before what cannot be undone (an erase in the ECU, the
// stored codes or counters cleared, files deleted or overwritten, a guided
// session left without its settings) has No as its default button in every
// language: Return answers No.
#include "BancoUtilitaMenu.h"

#include "base/Lingua.h"
#include "base/MsgBox1.h"
#include "base/Stato.h"
#include "link/Stato.h"
#include "pages/archive/ArchMappe.h"
#include "pages/archive/CreaDisco.h"
#include "pages/archive/Registrazione.h"
#include "pages/autocal/Registrazione.h"
#include "pages/autocal/T_TPS.h"
#include "pages/diagnostics/Diagnostica.h"
#include "pages/diagnostics/Registrazione.h"
#include "pages/diagnostics/VisInf.h"
#include "pages/guided/tasti/TastiGuidati.h"
#include "pages/livedata/ArchAcq.h"
#include "pages/livedata/Registrazione.h"
#include "pages/programming/CancECU.h"
#include "pages/programming/Registrazione.h"
#include "pages/tuning/PagVSR.h"
#include "pages/tuning/Registrazione.h"
#include "platform/forms/Keys.h"
#include "platform/forms/Treefolder.h"
#include "shell/Finestre.h"
#include "shell/Registrazione.h"
#include "shell/SeqFasato.h"

#include <QTemporaryDir>

#include <algorithm>
#include <functional>

namespace cadrix::test {
namespace {

// The archive with a folder of two calibration files and a second folder
// holding one of the names; a removable disk holding one of them too.
class DomandeIrreversibili : public BancoUtilitaMenu {
protected:
    void SetUp() override {
        // The base set-up runs first, and a failed assertion here ends the set-up before the
        // source is installed.
        BancoUtilitaMenu::SetUp();
        ASSERT_TRUE(chiavetta.isValid());
        // The source captures this fixture and reads the temporary folder's path at each call, so
        // the removable disk that the tree offers is this folder.
        forms::Treefolder::SetRootsSource([this] { return QStringList{chiavetta.path()}; });
    }
    void TearDown() override {
        // The source is set through the class, not an object, so it would outlast the fixture it
        // captured; it has to go before the temporary folder does.
        forms::Treefolder::SetRootsSource(nullptr);
        BancoUtilitaMenu::TearDown();
    }
    // Each file in ECU1 holds its own name and each file that could be overwritten holds
    // "vecchio", so the content alone tells at the end whether a copy went through.
    void Archivio() {
        Cartelle({"USER_MAPS/LPG/Fiat/Punto/ECU1", "USER_MAPS/LPG/Fiat/Panda", "USER_MAPS/LPG/Opel"});
        for (const char* f : {"A.FSR", "A.MSR"}) Scrivo(P("USER_MAPS/LPG/Fiat/Punto/ECU1/") + f, f);
        Scrivo(P("USER_MAPS/LPG/Fiat/Panda/A.FSR"), "vecchio");
        // The path under the disk repeats the archive's own, so saving ECU1 there meets an A.MSR
        // already in place, while A.FSR has no counterpart.
        Scrivo(chiavetta.filePath(QStringLiteral("USER_MAPS/LPG/Fiat/Punto/ECU1/A.MSR")), "vecchio");
    }
    // The user's choice of the node of `percorso` in `albero`, as a click makes it.
    static void Scelgo(forms::TreeView& albero, const std::function<void(int32_t)>& clic, const char* percorso) {
        // Nodes are numbered from 1 up to and including Count().
        for (int32_t i = 1; i <= albero.Count(); ++i)
            if (albero.FullPath(i).compare(QLatin1String(percorso), Qt::CaseInsensitive) == 0) {
                // The selection is set before the handler is called with the same index, so a
                // handler that reads either one finds the same node.
                albero.SetSelectedItem(i);
                clic(i);
                return;
            }
        // This failure does not stop the caller: the row goes on with the old selection, and the
        // path in the message tells which node was not there.
        ADD_FAILURE() << percorso;
    }
    QTemporaryDir chiavetta;
};

struct DomandaIrreversibile {
    const char* nome;
    const char* finestra;  // the page that asks, opened as the menu opens it; nullptr: none
    const char* sezione;
    const char* chiave;
    // Gets the opened page, or nullptr when finestra is nullptr, so such a row must not use its
    // argument.
    std::function<void(forms::Form*)> chiedo;
    bool utilita = false;  // a utility page: the menu goes when it opens
};

template <class F>
F& ComePagina(forms::Form* f) {
    // The form must exist and really be an F: the cast's result is dereferenced unchecked.
    return *dynamic_cast<F*>(f);
}

TEST_F(DomandeIrreversibili, ReturnAnswersNoInEveryLanguage) {
    // The rows hold section and key, not the text, so one table serves all three languages: the
    // text is looked up while each row runs.
    const DomandaIrreversibile domande[] = {
        {"ECU erase", kFinestraCancECU, kFinestraCancECU, "DOMANDA.0",
         [](forms::Form* f) { ComePagina<CancECU>(f).Cancella.Click(); }},
        {"stored error codes", kFinestraDiagnostica, kSezioneSegnalazioni, "SEGNALAZIONE_60",
         [](forms::Form* f) { ComePagina<Diagnostica>(f).Cancella_Click(); }},
        {"counters", kFinestraVisInf, "VISINF", "DOMANDA.0",
         [](forms::Form* f) { ComePagina<VisInf>(f).CancellaContatori.Click(); }},
        {"fault counters", kFinestraVisInf, "VISINF", "DOMANDA.1",
         [](forms::Form* f) { ComePagina<VisInf>(f).CancellaContatoriF.Click(); }},
        {"QB VSR erase", kFinestraPagVSR, kFinestraPagVSR, "DOMANDA_CANCQBVSR",
         [](forms::Form* f) { ComePagina<PagVSR>(f).cmdEraseQBVSR_Click(); }},
        {"acquisitions deleted", kFinestraArchAcq, kFinestraArchAcq, "SEGNALAZIONE.2",
         [](forms::Form* f) {
             ArchAcq& a = ComePagina<ArchAcq>(f);
             // The row is put in the list by hand and selected, so the deletion has something to
             // ask about without an acquisition file being written.
             a.ElencoEsi.AddItem(QStringLiteral("ABCO PALA AB12.ACQ"));
             a.ElencoEsi.SetSelected(a.ElencoEsi.ListCount() - 1, true);
             a.Cancella.Click();
         }},
        {"automatic calibration left", kFinestraT_TPS, kSezioneSegnalazioni, "SEGNALAZIONE_54",
         [](forms::Form* f) { ComePagina<T_TPS>(f).EsciTar_Click(); }},
        {"guided session left", nullptr, kSezioneSegnalazioni, "SEGNALAZIONE_54",
         [](forms::Form*) { ConfermoUscitaSessione(); }},
        {"archive folder deleted", kFinestraArchMappe, kFinestraArchMappe, "SEGNALAZIONE1.0",
         [](forms::Form* f) {
             ArchMappe& a = ComePagina<ArchMappe>(f);
             Scelgo(a.LMappe, [&a](int32_t n) { a.LMappe_NodeClick(n); }, "USER_MAPS\\LPG\\Opel");
             a.Cancella_Click(0);
         },
         true},
        {"archive file deleted", kFinestraArchMappe, kFinestraArchMappe, "SEGNALAZIONE1.0",
         [](forms::Form* f) {
             ArchMappe& a = ComePagina<ArchMappe>(f);
             Scelgo(a.LMappe, [&a](int32_t n) { a.LMappe_NodeClick(n); }, "USER_MAPS\\LPG\\Fiat\\Punto\\ECU1");
             // The file node is looked for as "A", without an extension, although the folder holds
             // A.FSR and A.MSR.
             Scelgo(a.ListaFile, [&a](int32_t n) { a.ListaFile_NodeClick(n); }, "A");
             a.Cancella_Click(1);
         },
         true},
        {"archive file pasted over another", kFinestraArchMappe, kSezioneSegnalazioni, "SEGNALAZIONE_8",
         [](forms::Form* f) {
             ArchMappe& a = ComePagina<ArchMappe>(f);
             Scelgo(a.LMappe, [&a](int32_t n) { a.LMappe_NodeClick(n); }, "USER_MAPS\\LPG\\Fiat\\Punto\\ECU1");
             Scelgo(a.ListaFile, [&a](int32_t n) { a.ListaFile_NodeClick(n); }, "A");
             a.Copia_Click(1);
             // The target changes between copy and paste: Panda already has an A.FSR, and that
             // clash brings the question.
             Scelgo(a.LMappe, [&a](int32_t n) { a.LMappe_NodeClick(n); }, "USER_MAPS\\LPG\\Fiat\\Panda");
             a.Incolla_Click(1);
         },
         true},
        {"file replaced on the removable disk", kFinestraCreaDisco, kFinestraCreaDisco, "SEGNALAZIONE.6",
         [this](forms::Form* f) {
             CreaDisco& c = ComePagina<CreaDisco>(f);
             // A failed assertion here leaves only this lambda; the row then fails below, as its
             // question was never shown.
             ASSERT_TRUE(c.Treefolder1.Choose(chiavetta.path()));
             Scelgo(c.LMappe, [&c](int32_t n) { c.LMappe_NodeClick(n); }, "USER_MAPS\\LPG\\Fiat\\Punto\\ECU1");
             // Every file is selected, so the one that clashes, A.MSR, is among them whatever the
             // order of the list.
             for (int32_t i = 0; i < c.ListaFile.ListCount(); ++i) c.ListaFile.SetSelected(i, true);
             c.Salva_Click();
         },
         true},
    };
    Archivio();
    for (const char* lingua : {"ITALIANO", "ENGLISH", "ESPANOL"}) {
        LinguaCorrente = QLatin1String(lingua);
        for (const DomandaIrreversibile& d : domande) {
            SCOPED_TRACE(testing::Message() << lingua << ": " << d.nome);
            forms::Form* f = nullptr;
            if (d.finestra) {
                // A utility page from the row before has taken the menu down, so it is loaded
                // again when it is not open.
                if (!aperta(kFinestraSeqFasato)) CaricoMenuPrincipale();
                if (d.utilita) {
                    f = &Apro<forms::Form>(d.finestra);
                } else {
                    AproFinestra(QLatin1String(d.finestra));
                    f = aperta(d.finestra);
                }
                ASSERT_NE(f, nullptr);
            }
            CollegamentoAttivo = true;
            // Only boxes shown from here on count, so a text left by an earlier row cannot satisfy
            // the search below.
            box.mostrati.clear();
            box.risposta = forms::vbYes;  // only if Return left the box open
            // Zero is neither Yes nor No, so the check below cannot pass unless the callback ran
            // on the right box.
            int16_t risposta = 0;
            box.mentre = [&](MsgBox1& b) {
                // Boxes with another text get no key press and take the Yes set above, which lets
                // the flow reach the question under test.
                if (b.Segnalazione.Caption() != LeggoTestoLingua(QLatin1String(d.sezione), QLatin1String(d.chiave))) return;
                forms::PressKey(b, forms::vbKeyReturn);
                // The result is shared by all message boxes, so it is copied at once, before a
                // later box can replace it.
                risposta = RisultatoMessaggio;
            };
            d.chiedo(f);
            const QString testo = LeggoTestoLingua(QLatin1String(d.sezione), QLatin1String(d.chiave));
            // An empty text would match any box without one and prove nothing about this question.
            EXPECT_FALSE(testo.isEmpty());
            const auto chiesta = std::find_if(box.mostrati.begin(), box.mostrati.end(),
                                              [&](const RispostaMsgBox::Mostrato& m) { return m.testo == testo; });
            ASSERT_NE(chiesta, box.mostrati.end());
            EXPECT_EQ(chiesta->pulsanti, 4);  // Yes/No
            EXPECT_EQ(risposta, forms::vbNo);
            // The callback refers to variables of this pass, so it is removed before they go out
            // of scope.
            box.mentre = nullptr;
            // A box that comes up during the unload is then closed instead of being answered Yes.
            box.risposta = RispostaMsgBox::kChiusa;
            CollegamentoAttivo = false;
            // The row without a page has no form, and a page may have closed itself after the
            // answer.
            if (f && f->Loaded()) forms::Unload(*f);
        }
    }
    // Nothing was deleted or overwritten.
    EXPECT_TRUE(Esiste(P("USER_MAPS/LPG/Opel")));
    // A paste that went through would leave "A.FSR" in Panda's file, and a save would leave
    // "A.MSR" in the disk's, in place of "vecchio".
    EXPECT_EQ(Leggo(P("USER_MAPS/LPG/Fiat/Punto/ECU1/A.FSR")), "A.FSR");
    EXPECT_EQ(Leggo(P("USER_MAPS/LPG/Fiat/Panda/A.FSR")), "vecchio");
    EXPECT_EQ(Leggo(chiavetta.filePath(QStringLiteral("USER_MAPS/LPG/Fiat/Punto/ECU1/A.MSR"))), "vecchio");
}

}  // namespace
}  // namespace cadrix::test
