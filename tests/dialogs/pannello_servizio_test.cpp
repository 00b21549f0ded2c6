// The service edition's panel in the main menu: what it shows, the edition
// switch and the port boxes.
#include "support/app/Banco.h"

#include "base/Ini.h"
#include "base/Lingua.h"
#include "base/TabellaCanali.h"
#include "link/Stato.h"
#include "platform/forms/Keys.h"
#include "shell/PannelloServizio.h"
#include "shell/Stato.h"

namespace cadrix {
namespace {

class PannelloZLT : public test::BancoMenu {
protected:
    PannelloZLT() : BancoMenu(QStringLiteral("ZLT RVK 10400")) { risposta = forms::vbOK; }
    PannelloServizio& pannello() {
        PannelloServizio* p = PannelloMenu();
        EXPECT_NE(p, nullptr);
        return *p;
    }
    static QString portaNelFile(const char* chiave) {
        return LeggoIni(IniPorteZLT(), QStringLiteral("ZLT"), QLatin1String(chiave), QStringLiteral("-"));
    }
};

TEST_F(PannelloZLT, ShowsTheChoicesAndPortsOfTheStart) {
    SeqFasato& m = *MenuPrincipale();
    EXPECT_TRUE(m.fraZLT.Visible());
    EXPECT_TRUE(m.fraZLT.Enabled());
    PannelloServizio& p = pannello();
    EXPECT_TRUE(p.optVer[0].Value());
    EXPECT_TRUE(p.optEcu[3].Value());
    const char* porte[] = {"2", "3", "4", "1"};  // S&R, TDX, MY07, S&R_QVR as created
    for (int16_t i = 0; i < kTipiZLT; ++i) EXPECT_EQ(p.txtCom[i].Text(), porte[i]) << i;
    EXPECT_EQ(p.optEcu[0].Caption(), "S&&R");
    EXPECT_EQ(p.fraEcu.BackColor(), ColoreSfondo);
    EXPECT_EQ(p.optVer[8].BackColor(), ColoreSfondo);
    // Rows from the top: S&R QVR, S&R, TDX, MY07, each port box beside its button.
    EXPECT_LT(p.optEcu[3].Top(), p.optEcu[0].Top());
    EXPECT_LT(p.optEcu[1].Top(), p.optEcu[2].Top());
    EXPECT_NEAR(p.txtCom[2].Top(), p.optEcu[2].Top(), 30);
}

TEST_F(PannelloZLT, ApplyingAnEditionSwitchesFilesColourCaptionAndState) {
    struct Caso {
        int16_t versione;
        const char* fileImpostazioni;
        int32_t colore;
        const char* titolo;
        bool FlagsEdizione::*flag;
    };
    const Caso casi[] = {
        // RVK, 10400 and ZLT keep their values: Standard stays in the RVK files.
        {0, "RVK_Init1.INI", forms::RGB(232, 232, 232), "CAPTIONRVK", &FlagsEdizione::EdizioneRVK},
        {6, "Lunavia_Init1.INI", forms::RGB(177, 189, 171), "CAPTIONBRX", &FlagsEdizione::EdizioneKitBRX},
        {8, "QY_Init1.INI", forms::RGB(232, 232, 232), "CAPTIONQY", &FlagsEdizione::EdizioneQY},
        {3, "RVK_Init1.INI", forms::RGB(232, 232, 232), "CAPTIONDIAGNOSTIC", &FlagsEdizione::EdizioneDiagV1},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.versione);
        RidisegnoMenu();
        SeqFasato& m = *MenuPrincipale();
        PannelloServizio& p = pannello();
        PosizioneMenu = {3, 4};
        CollegamentoAttivo = true;
        FamigliaCentralina = QStringLiteral("Q70");
        TabellaCanali[0].Nome.clear();
        FlagEdizione.EdizioneNRK = FlagEdizione.EdizioneXJD = true;  // left from an earlier switch
        m.LabOpzioni[2].SetCaption(QStringLiteral("&Lingua"));
        m.LabOpzioni[2].SetTag(QStringLiteral("L"));
        m.Opzioni[2].SetVisible(true);
        p.optVer[c.versione].SetValue(true);
        p.optEcu[1].SetValue(true);

        p.cmdApplicaZLT.Click();
        const FlagsEdizione& f = FlagEdizione;
        EXPECT_TRUE(f.EdizioneZLT && f.Edizione10400 && f.EdizioneRVK);
        EXPECT_FALSE(f.EdizioneNRK || f.EdizioneXJD);
        EXPECT_TRUE(f.*(c.flag));
        EXPECT_EQ(EdizioneSceltaZLT, c.versione);
        EXPECT_EQ(TipoCentralinaZLT, 1);
        EXPECT_EQ(NomeIniImpostazioni, QLatin1String(c.fileImpostazioni));
        EXPECT_EQ(ColoreSfondo, c.colore);
        EXPECT_EQ(FormMDISeqF().Caption(), LeggoTestoLingua("MDISEQF", c.titolo));
        EXPECT_FALSE(CollegamentoAttivo);
        EXPECT_TRUE(FamigliaCentralina.isEmpty());
        EXPECT_EQ(PosizioneMenu.Funzione, -1);
        EXPECT_EQ(PosizioneMenu.Opzione, -1);
        EXPECT_FALSE(TabellaCanali[0].Nome.trimmed().isEmpty());  // tables rebuilt
        EXPECT_FALSE(m.Opzioni[2].Visible());
        EXPECT_TRUE(m.LabOpzioni[2].Caption().isEmpty());
        EXPECT_TRUE(m.LabOpzioni[2].Tag().isEmpty());
        EXPECT_TRUE(m.Ridimensiono.Enabled());
        // The next redraw paints the panel in the new colour.
        RidisegnoMenu();
        EXPECT_EQ(p.fraVersioni.BackColor(), c.colore);
    }
}

TEST_F(PannelloZLT, PortBoxesTakeDigitsAndKeepOnePortPerEcuType) {
    PannelloServizio& p = pannello();
    forms::TextBox& tdx = p.txtCom[1];
    tdx.SetFocus();
    forms::TypeText(tdx, "a.");
    EXPECT_EQ(tdx.Text(), "3");
    forms::PressKey(tdx, forms::vbKeySpace);
    EXPECT_EQ(tdx.Text(), "");
    p.txtCom[2].SetFocus();  // leaving it empty puts the stored port back
    EXPECT_EQ(tdx.Text(), "3");
    EXPECT_EQ(portaNelFile("TDX"), "3");

    // Enter moves on and the port is kept in the table and the file.
    forms::PressKey(p.txtCom[2], forms::vbKeySpace);
    forms::TypeText(p.txtCom[2], "7");
    forms::PressKey(p.txtCom[2], forms::vbKeyReturn);
    EXPECT_FALSE(p.txtCom[2].HasFocus());
    EXPECT_EQ(PorteZLT[2].Porta, 7);
    EXPECT_EQ(portaNelFile("MY07"), "7");

    // Outside 1..255 is refused as a non-number is.
    for (const char* t : {"0", "00"}) {
        p.txtCom[3].SetFocus();
        p.txtCom[3].SetText(QLatin1String(t));
        p.txtCom[0].SetFocus();
        EXPECT_EQ(p.txtCom[3].Text(), "1") << t;
    }
    p.txtCom[3].SetFocus();
    p.txtCom[3].SetText("12");
    p.txtCom[0].SetFocus();
    EXPECT_EQ(PorteZLT[3].Porta, 12);
    EXPECT_EQ(portaNelFile("S&R_QVR"), "12");
    EXPECT_EQ(PorteZLT[0].Porta, 2);
}

}  // namespace
}  // namespace cadrix
