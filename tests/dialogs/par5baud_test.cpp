// The serial and link settings page: what it shows, the checks of Salva,
// the box editing, the advanced frame and what reaches the link afterwards.
#include "support/app/Banco.h"

#include "base/Impostazioni.h"
#include "base/Ini.h"
#include "base/Lingua.h"
#include "base/Stato.h"
#include "link/ParametriCollegamento.h"
#include "platform/forms/Beep.h"
#include "shell/Finestre.h"
#include "shell/Par5Baud.h"
#include "platform/forms/Keys.h"
#include "shell/Registrazione.h"

#include <functional>

namespace cadrix {
namespace {

// Opens the settings page from the menu on a fresh program folder, edits its boxes and follows the
// values into the two ini files and on to the link parameters. Port and rate belong to the
// settings file, the 5_BAUD values to the link file, and Salva writes both or neither. The boxes
// of Parametri5B are reached by index: 11 and 12 lie on the main part of the page, while 0, 2, 9
// and 10 lie in the advanced frame, which locks the rest while it is open.
class Pagina5Baud : public test::BancoMenu {
protected:
    Pagina5Baud() { risposta = forms::vbOK; }
    // The lambda captures nothing, so it converts to the plain function pointer that apro takes.
    Par5Baud& pagina() { return apro<Par5Baud>([] { AproFinestra(QString::fromLatin1(kFinestraPar5Baud)); }, kFinestraPar5Baud); }
    static QString collegamento(const char* chiave) {
        // The "?" default shows up as a mismatch when the key is missing, so an unwritten value
        // cannot pass for a written one.
        return LeggoIni(IniCollegamento(), QStringLiteral("5_BAUD"), QLatin1String(chiave), QStringLiteral("?"));
    }
    static QString seriale(const char* chiave) {
        return LeggoIni(IniImpostazioni(), QStringLiteral("SERIALE"), QLatin1String(chiave), QStringLiteral("?"));
    }
};

TEST_F(Pagina5Baud, LoadShowsBothFiles) {
    folder.write("CADRIXVLK.INI", "[SERIALE]\r\nPORTA=COM7\r\nBAUDRATE= 19200 \r\n");
    folder.write("PARAM5B.INI",
                 "[5_BAUD]\r\nCode_adresse=a\r\nSynchro=55\r\nTempo_Synchro=7\r\nTipo_Agg=0\r\n"
                 "MsgSuccessivi=150\r\nTempoAcqDati=200\r\n");
    Par5Baud& p = pagina();
    EXPECT_EQ(p.txtSeriale.Text(), "7");
    // Entry 2 is 19200, found despite the blanks around it in the file. Entry 1 is 10400, as the
    // save test shows.
    EXPECT_EQ(p.Baud.ListIndex(), 2);
    // Hexadecimal boxes are filled to two digits with a zero, so a becomes 0A; decimal boxes are
    // filled to four places with blanks, so 7 gets three and 150 gets one.
    EXPECT_EQ(p.Parametri5B(0).Text(), "0A");
    EXPECT_EQ(p.Parametri5B(1).Text(), "55");
    EXPECT_EQ(p.Parametri5B(2).Text(), "   7");
    EXPECT_EQ(p.Parametri5B(3).Text(), "E9");  // missing keys read as their defaults
    EXPECT_EQ(p.Parametri5B(9).Text(), " 500");
    EXPECT_EQ(p.Parametri5B(11).Text(), " 150");
    EXPECT_EQ(p.Parametri5B(12).Text(), " 200");
    EXPECT_EQ(p.TipoAgg.Value(), forms::vbUnchecked);
    EXPECT_FALSE(p.BoxAvanzate.Visible());
    EXPECT_FALSE(p.BoxAvanzate.Enabled());
    EXPECT_TRUE(p.Salva.Enabled());
    EXPECT_EQ(FormMDISeqF().Caption(), LeggoTestoLingua(kFinestraPar5Baud, "CAPTION"));
    EXPECT_FALSE(FormMDISeqF().Caption().isEmpty());
    const QString prefisso = LeggoTestoLingua(kFinestraPar5Baud, "PARAMETRI5B.TOOLTIPTEXT");
    EXPECT_EQ(p.txtSeriale.ToolTipText(), prefisso + " = COM1");
    EXPECT_EQ(p.Parametri5B(9).ToolTipText(), prefisso + " = 1000");
    // This tooltip gives the range that Salva enforces: 49 and 1001 are refused further down, 50
    // and 1000 are saved.
    EXPECT_EQ(p.Parametri5B(12).ToolTipText(), "50 .. 1000");
    EXPECT_EQ(p.Lab5Baud(15).Caption(), LeggoTestoLingua("PAR5BAUD", "LAB5BAUD.15"));

    // A rate that is not in the list leaves the list without a choice.
    folder.write("CADRIXVLK.INI", "[SERIALE]\r\nBAUDRATE=57600\r\n");
    EXPECT_EQ(pagina().Baud.ListIndex(), -1);
}

TEST_F(Pagina5Baud, SaveWritesBothFilesAndTheLinkReadsThemNext) {
    struct Caso {
        const char *porta, *portaScritta, *tempoTP, *distanzaTP, *msg, *acq;
    };
    // Both rows sit on the limits: Tempo_TP 800 and 1, MsgSuccessivi 500 and 0, TempoAcqDati 1000
    // and 50. Distanza_TP equals Tempo_TP in both, so equality is allowed. Port 05 loses its zero
    // and is written as COM5.
    const Caso casi[] = {
        {"05", "COM5", "800", " 800", "500", "1000"},
        {"10", "COM10", "1", "1", "0", "50"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.porta);
        // Opened again in each round, because a successful Salva closes the page.
        Par5Baud& p = pagina();
        p.txtSeriale.SetText(QLatin1String(c.porta));
        p.Baud.SetListIndex(1);
        p.TipoAgg.SetValue(forms::vbUnchecked);
        p.Parametri5B(0).SetText("0A");
        p.Parametri5B(10).SetText(QLatin1String(c.tempoTP));
        p.Parametri5B(9).SetText(QLatin1String(c.distanzaTP));
        p.Parametri5B(11).SetText(QLatin1String(c.msg));
        p.Parametri5B(12).SetText(QLatin1String(c.acq));
        p.Salva_Click();

        EXPECT_EQ(aperta(kFinestraPar5Baud), nullptr);
        ASSERT_NE(MenuPrincipale(), nullptr);
        // Counted from the start of the test, so zero also covers the round before.
        EXPECT_EQ(nuoviBeep(), 0);
        EXPECT_EQ(seriale("PORTA"), QLatin1String(c.portaScritta));
        EXPECT_EQ(seriale("BAUDRATE"), "10400");
        EXPECT_EQ(collegamento("Code_adresse"), "0A");
        // Not edited here, yet written with the others: Salva stores the whole set, not only the
        // changes.
        EXPECT_EQ(collegamento("Tempo_Synchro"), "250");
        // The file gets the number without the blanks that pad the box.
        EXPECT_EQ(collegamento("Distanza_TP"), QString(QLatin1String(c.distanzaTP)).trimmed());
        EXPECT_EQ(collegamento("Tipo_Agg"), "0");
        EXPECT_EQ(collegamento("MsgSuccessivi"), QLatin1String(c.msg));

        // The menu's load has read the link file again; the port comes at the next set-up.
        EXPECT_EQ(ParametriCollegamento.Code_adresse, 0x0A);
        EXPECT_EQ(ParametriCollegamento.Tempo_TP, QByteArray(c.tempoTP).toInt());
        EXPECT_EQ(ParametriCollegamento.TempoAcqDati, QByteArray(c.acq).toInt());
        EXPECT_EQ(ParametriCollegamento.Tipo_Agg, 0);
        // mid(3) drops the letters COM, so COM10 gives 10.
        EXPECT_EQ(NumeroPortaImpostazioni(), QByteArray(c.portaScritta).mid(3).toInt());
        RecordParametriCollegamento conPausa;
        LeggoParametriCollegamento(conPausa, true);
        // Read with true, the pause comes back divided by 1000: 500 in the file gives 0.5.
        EXPECT_FLOAT_EQ(conPausa.MsgSuccessivi, QByteArray(c.msg).toFloat() / 1000);
    }
}

TEST_F(Pagina5Baud, RefusedSavesMarkTheFirstFaultAndWriteNothing) {
    using Prepara = std::function<void(Par5Baud&)>;
    using Segnato = std::function<forms::Control&(Par5Baud&)>;
    // These two build the table's callables: one picks box i, the other fills it with t. Index and
    // pointer are captured by value, so they stay valid after the call that made them. The written
    // return type is needed, since a deduced one would drop the reference.
    auto casella = [](int16_t i) { return [i](Par5Baud& p) -> forms::Control& { return p.Parametri5B(i); }; };
    auto testo = [](int16_t i, const char* t) { return [i, t](Par5Baud& p) { p.Parametri5B(i).SetText(QLatin1String(t)); }; };
    const Segnato porta = [](Par5Baud& p) -> forms::Control& { return p.txtSeriale; };
    struct Caso {
        const char* nome;
        Prepara prepara;
        Segnato segnato;
        // True when the marked box lies in the advanced frame. The refusal must then open the
        // frame so that the box can be seen, and an open frame disables Salva.
        bool avanzate;
    };
    // 801 is paired with a Distanza_TP of 1000 so that only the limit of 800 is broken. 600 over
    // 500 breaks only the relation between the two, and there the mark goes to Distanza_TP, box 9.
    const Caso casi[] = {
        {"empty port", [](Par5Baud& p) { p.txtSeriale.SetText(" "); }, porta, false},
        {"port 0", [](Par5Baud& p) { p.txtSeriale.SetText("0"); }, porta, false},
        {"port 00", [](Par5Baud& p) { p.txtSeriale.SetText("00"); }, porta, false},
        {"no rate", [](Par5Baud& p) { p.Baud.SetListIndex(-1); }, [](Par5Baud& p) -> forms::Control& { return p.Baud; },
         false},
        {"empty advanced box", testo(2, "    "), casella(2), true},
        {"empty main box", testo(12, ""), casella(12), false},
        {"Tempo_TP 801", [](Par5Baud& p) { p.Parametri5B(9).SetText("1000"); p.Parametri5B(10).SetText("801"); },
         casella(10), true},
        {"Tempo_TP 0", testo(10, "   0"), casella(10), true},
        {"Tempo_TP above Distanza_TP",
         [](Par5Baud& p) { p.Parametri5B(9).SetText("500"); p.Parametri5B(10).SetText("600"); }, casella(9), true},
        {"MsgSuccessivi 501", testo(11, "501"), casella(11), false},
        {"TempoAcqDati 49", testo(12, "49"), casella(12), false},
        {"TempoAcqDati 1001", testo(12, "1001"), casella(12), false},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        Par5Baud& p = pagina();
        // Read with the page already open, so that any difference at the end comes from Salva.
        const QString prima = folder.read(NomeIniCollegamento) + folder.read(NomeIniImpostazioni);
        // The counter runs on from case to case, so each one compares with its own start: exactly
        // one beep per refusal.
        const int64_t beepPrima = forms::BeepCount();
        c.prepara(p);
        p.Salva_Click();

        EXPECT_EQ(forms::BeepCount(), beepPrima + 1);
        forms::Control& segnato = c.segnato(p);
        EXPECT_EQ(segnato.BackColor(), 0xFF);
        EXPECT_TRUE(segnato.HasFocus());
        EXPECT_EQ(p.BoxAvanzate.Visible(), c.avanzate);
        EXPECT_EQ(p.Salva.Enabled(), !c.avanzate);
        EXPECT_EQ(aperta(kFinestraPar5Baud), &p);
        EXPECT_EQ(folder.read(NomeIniCollegamento) + folder.read(NomeIniImpostazioni), prima);
    }
}

TEST_F(Pagina5Baud, BoxesTakeOnlyTheirCharactersAndTidyUpOnLeaving) {
    Par5Baud& p = pagina();
    forms::TextBox& indirizzo = p.Parametri5B(0);
    forms::TextBox& sincronismo = p.Parametri5B(2);
    // The address box lies in the frame, which starts disabled, so the frame has to be opened
    // before the box can take the focus.
    p.Avanzate_Click();
    indirizzo.SetFocus();
    forms::PressKey(indirizzo, forms::vbKeySpace);  // a blank empties the box
    EXPECT_EQ(indirizzo.Text(), "");
    forms::TypeText(indirizzo, "a");
    // One change of focus does two things: the box being left is filled up, a to 0A, and the box
    // being entered loses its padding.
    sincronismo.SetFocus();
    EXPECT_EQ(indirizzo.Text(), "0A");
    EXPECT_EQ(sincronismo.Text(), "250");  // trimmed for editing
    forms::TypeText(sincronismo, "a.-");
    EXPECT_EQ(sincronismo.Text(), "250");
    forms::PressKey(sincronismo, forms::vbKeySpace);
    p.Parametri5B(3).SetFocus();
    // Left empty, a decimal box becomes four blanks and stays without a value, whereas the
    // hexadecimal box 3 below turns into 00.
    EXPECT_EQ(sincronismo.Text(), "    ");
    forms::PressKey(p.Parametri5B(3), forms::vbKeySpace);
    forms::PressKey(p.Parametri5B(3), forms::vbKeyReturn);  // Enter moves on, as Tab
    EXPECT_TRUE(p.Parametri5B(4).HasFocus());
    EXPECT_EQ(p.Parametri5B(3).Text(), "00");
    // Filled again because Salva also refuses an empty box 2, and the save further down is meant
    // to fail on box 12.
    sincronismo.SetText("250");
    p.TastoOK_Click();

    p.txtSeriale.SetFocus();
    forms::PressKey(p.txtSeriale, forms::vbKeySpace);
    forms::TypeText(p.txtSeriale, "1a2");
    EXPECT_EQ(p.txtSeriale.Text(), "12");

    // A refused box turns white again when it is left.
    p.Parametri5B(12).SetText("20");
    p.Salva_Click();
    // Without the red mark first, finding the box white afterwards would prove nothing.
    ASSERT_EQ(p.Parametri5B(12).BackColor(), 0xFF);
    p.Parametri5B(11).SetFocus();
    EXPECT_EQ(p.Parametri5B(12).BackColor(), forms::vbWhite);
    // Leaving clears the mark but keeps the refused 20, now padded, so a white box does not mean
    // an accepted value.
    EXPECT_EQ(p.Parametri5B(12).Text(), "  20");
}

TEST_F(Pagina5Baud, AdvancedFrameKeepsOrRestoresItsValuesAndBlocksLeaving) {
    Par5Baud& p = pagina();
    // Changed on the main part before the frame opens, to see that Annulla leaves it alone.
    p.Parametri5B(11).SetText("300");
    p.Avanzate_Click();
    EXPECT_TRUE(p.BoxAvanzate.Visible());
    EXPECT_TRUE(p.BoxAvanzate.Enabled());
    // While the frame is open the rest of the page is locked, and only TastoOK or Annulla leads
    // back to it.
    for (forms::Control* c : std::initializer_list<forms::Control*>{&p.BoxI, &p.Avanzate, &p.Salva, &p.Esci})
        EXPECT_FALSE(c->Enabled());
    forms::PressKey(p, forms::vbKeyEscape);
    // Closing as from the title bar is refused as well: Unload returns false and the page stays.
    EXPECT_FALSE(forms::Unload(p, forms::vbFormControlMenu));
    EXPECT_EQ(aperta(kFinestraPar5Baud), &p);

    p.Parametri5B(9).SetText("700");
    // Accepts the frame's values into the page only; the file still holds 500 at the end of the
    // test.
    p.TastoOK_Click();
    EXPECT_FALSE(p.BoxAvanzate.Visible());
    EXPECT_TRUE(p.Salva.Enabled());
    EXPECT_EQ(p.Parametri5B(9).Text(), "700");

    p.Avanzate_Click();
    p.Parametri5B(9).SetText("900");
    p.Parametri5B(0).SetText("11");
    // Annulla goes back past the last TastoOK: the 700 accepted before is lost together with the
    // 900.
    p.Annulla_Click();
    EXPECT_EQ(p.Parametri5B(9).Text(), " 500");  // as read when the page opened
    EXPECT_EQ(p.Parametri5B(0).Text(), "91");
    EXPECT_EQ(p.Parametri5B(11).Text(), "300");  // main boxes untouched
    EXPECT_TRUE(p.Esci.Enabled());

    // Esc leaves without saving; the menu comes back.
    forms::PressKey(p, forms::vbKeyEscape);
    EXPECT_EQ(aperta(kFinestraPar5Baud), nullptr);
    EXPECT_NE(MenuPrincipale(), nullptr);
    // Neither the 700 nor the 300 typed above has reached the file.
    EXPECT_EQ(collegamento("Distanza_TP"), "500");
    EXPECT_EQ(collegamento("MsgSuccessivi"), "0");
}

}  // namespace
}  // namespace cadrix
