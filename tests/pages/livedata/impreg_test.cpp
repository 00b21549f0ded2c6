// The recording settings page over the live-data window: its 23 rows shown and
// disabled, SALVA's keys, the cleared file and the stopped state, the NRK
// option, Esc, a close from outside and a lost reply.
#include "pages/livedata/BancoVisualDati.h"

#include "base/Lingua.h"
#include "link/Codici.h"
#include "link/Gestori.h"
#include "link/Principale.h"
#include "link/Registro.h"
#include "link/Stato.h"
#include "pages/livedata/ImpReg.h"
#include "pages/livedata/Memorf.h"
#include "pages/livedata/Registrazione.h"
#include "platform/forms/Keys.h"
#include "platform/forms/MDIForm.h"
#include "platform/profile/Profile.h"
#include "shell/Finestre.h"

#include <QDir>
#include <functional>
#include <utility>

namespace cadrix::test {
namespace {

// Both helpers are written once and serve any bench passed as Base. Base depends on the template
// parameter, so its members are reached through this->; without it the compiler would not look
// them up there.
template <class Base>
class Pagina : public Base {
protected:
    // The page opened as the window's Impostazioni button opens it.
    ImpReg* AproPagina() {
        // A window that does not open gives nullptr, which the tests assert on. Otherwise
        // CosaFaccio is fired by hand after the press, and Giro runs before the page is looked up.
        if (!this->Apro()) return nullptr;
        PossoInviare = true;
        this->v().Premo(QStringLiteral("Impostazioni"));
        this->v().CosaFaccio.Fire();
        Giro();
        return FinestraImpReg();
    }
    // A file chosen as Memorf leaves it.
    void FileScelto() {
        // Only the folder part, up to the last slash, is created on disk; the recording itself
        // does not exist yet. The settings key gets the full path.
        const QString f = this->folder.path() + QStringLiteral("/ARCHIVI/DIR_DATI/ABCO/PALA/AB12.ACQ");
        QDir().mkpath(f.left(f.lastIndexOf('/')));
        this->ScrivoImpostazione("MEMORIZZAZIONE", QStringLiteral("FileMemor"), f);
    }
};

class ImpRegAltraEdizione : public Pagina<BancoVisualDati> {
protected:
    // The bench is built without an edition argument, unlike BancoNRK.
    ImpRegAltraEdizione() : Pagina<BancoVisualDati>() {}
};

// Pagina passes no constructor arguments to its base, so the edition is fixed here in a default
// constructor.
struct BancoNRK : BancoVisualDati {
    BancoNRK() : BancoVisualDati(QStringLiteral("NRK")) {}
};
class ImpRegPagina : public Pagina<BancoNRK> {};

TEST_F(ImpRegPagina, TwentyThreeRowsCheckedAndDisabled) {
    ImpReg* p = AproPagina();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(PaginaAttiva, IdPagina::ImpReg);
    EXPECT_FALSE(v().Enabled());
    EXPECT_EQ(p->Caption(), LeggoTestoLingua(kFinestraImpReg, "CAPTION"));
    for (int16_t k = 0; k < ImpReg::kRighe; ++k) {
        EXPECT_EQ(p->Elenco[k].ListIndex(), 0) << k;
        EXPECT_FALSE(p->Elenco[k].Enabled()) << k;
        EXPECT_EQ(p->Memorizzato[k].Value(), 1) << k;
        EXPECT_FALSE(p->Memorizzato[k].Enabled()) << k;
        // The item data of a row is its channel number, the same number that ends the MemNN key
        // written by SALVA. Channels 13, 32, 200 and 202 must not get a row.
        const int16_t id = int16_t(p->Elenco[k].ItemData(0));
        EXPECT_TRUE(id != 13 && id != 32 && id != 200 && id != 202 && id >= 0) << id;
        EXPECT_EQ(p->Elenco[k].List(0).size(), 20);
    }
    EXPECT_EQ(p->Elenco[0].ItemData(0), 21);  // after 13 and 32
    EXPECT_TRUE(p->DisMem.Visible());
    EXPECT_EQ(p->DisMem.Value(), 0);
}

TEST_F(ImpRegPagina, SalvaWritesTheKeysClearsTheFileAndStops) {
    FileScelto();
    ASSERT_NE(Apro(), nullptr);
    // The start state must hold a file, or the empty name checked after SALVA would prove nothing.
    ASSERT_FALSE(FileRegistrazione.isEmpty());
    Giro();
    v().Esci();
    Giro();
    ImpReg* p = AproPagina();
    ASSERT_NE(p, nullptr);
    // A value other than -1, so that the check below shows SALVA resetting it.
    UltimoCampione = 5;
    p->DisMem.SetValue(1);
    p->Salva.Click();
    EXPECT_TRUE(v().Ridimensiono.Enabled());  // the layout pass is due
    Giro();
    EXPECT_EQ(FinestraImpReg(), nullptr);
    const QStringList chiavi = profile::Keys(QStringLiteral("CANALI_A0"), IniImpostazioni());
    EXPECT_EQ(chiavi.size(), 23) << chiavi.join(',').toStdString();
    EXPECT_EQ(Ini("CANALI_A0", "Mem21"), "1");
    EXPECT_EQ(Ini("CANALI_A0", "Mem13"), "<none>");
    EXPECT_EQ(Ini("CANALI_A0", "Mem202"), "<none>");
    EXPECT_EQ(Ini("MEMORIZZAZIONE", "FileMemor"), "");
    EXPECT_EQ(FileRegistrazione, QString());
    EXPECT_EQ(v().LabRegistro.Text(), LeggoTestoLingua("GRAFICI", "LABREGISTRO.0") + ' ');
    EXPECT_EQ(StatoRegistrazione, 0);
    EXPECT_EQ(UltimoCampione, -1);
    EXPECT_EQ(EsclusioneDatiPreStart, 1);
    EXPECT_EQ(PaginaAttiva, IdPagina::VisualDati);
    EXPECT_TRUE(v().Enabled());
}

TEST_F(ImpRegPagina, EscClosesAndACloseFromOutsideWaitsForEsci) {
    ImpReg* p = AproPagina();
    ASSERT_NE(p, nullptr);
    // Escape with Shift held is not taken, so the page must still be there.
    forms::PressKey(*p, forms::vbKeyEscape, forms::vbShiftMask);
    EXPECT_NE(FinestraImpReg(), nullptr);
    forms::PressKey(*p, forms::vbKeyEscape);
    Giro();
    EXPECT_EQ(FinestraImpReg(), nullptr);
    EXPECT_EQ(PaginaAttiva, IdPagina::VisualDati);
    EXPECT_EQ(Ini("MEMORIZZAZIONE", "FileMemor"), "<none>");  // nothing saved

    p = AproPagina();
    ASSERT_NE(p, nullptr);
    // While Esci is disabled Unload returns false and the page stays; once it is enabled the same
    // call closes the page.
    p->Esci.SetEnabled(false);
    EXPECT_FALSE(forms::Unload(*p, forms::vbFormControlMenu));
    Giro();
    EXPECT_NE(FinestraImpReg(), nullptr);
    p->Esci.SetEnabled(true);
    forms::Unload(*p, forms::vbFormControlMenu);
    Giro();
    EXPECT_EQ(FinestraImpReg(), nullptr);
}

// A lost reply while a page over the window is open (this one or the
// recording set-up): the window's row runs, and the page, not the window under
// it, takes the keys again.
TEST_F(ImpRegPagina, ALostReplyLeavesThePageUsableOverTheWindow) {
    // The order matters: the first entry opens the window itself through AproPagina, and the
    // second presses Start_Mem on the window left open by the first.
    const std::pair<const char*, std::function<forms::Form*()>> pagine[] = {
        {kFinestraImpReg, [this] { return AproPagina(); }},
        {kFinestraMemorf,
         [this] {
             v().Premo(QStringLiteral("Start_Mem"));
             Giro();
             return FinestraMemorf();
         }},
    };
    for (const auto& [nome, apro] : pagine) {
        SCOPED_TRACE(nome);
        forms::Form* p = apro();
        ASSERT_NE(p, nullptr);
        const VoceFinestra* voce = FinestraRegistrata(QLatin1String(nome));
        ASSERT_TRUE(voce && voce->TimeOut);
        // The state to be undone: page disabled, window enabled, a code still awaited. The row's
        // TimeOut must reverse all three.
        p->SetEnabled(false);
        v().SetEnabled(true);
        CodiceAtteso = 1300;
        ContestoTimeOut c;
        voce->TimeOut(c);
        EXPECT_TRUE(p->Enabled());
        EXPECT_FALSE(v().Enabled());
        EXPECT_EQ(CodiceAtteso, codice::Nessuno);
        // Closes this page so that the next round starts from the window alone.
        forms::Unload(*p);
        Giro();
    }
}

TEST_F(ImpRegAltraEdizione, OutsideTheNrkEditionTheOptionIsHidden) {
    ASSERT_NE(Apro(), nullptr);
    AproFinestra(QString::fromLatin1(kFinestraImpReg));  // the button is hidden: opened directly
    Giro();
    ImpReg* p = FinestraImpReg();
    ASSERT_NE(p, nullptr);
    // The option must stay hidden after a resize event too.
    p->RaiseResize();
    EXPECT_FALSE(p->DisMem.Visible());
    p->Salva.Click();
    // With the option left alone, SALVA leaves the exclusion at 0; the NRK test ticks it and gets
    // 1.
    EXPECT_EQ(EsclusioneDatiPreStart, 0);
}

}  // namespace
}  // namespace cadrix::test
