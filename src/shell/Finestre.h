// Openers of the windows that the main menu and the page navigation show.
// Each window has one opener; until the window is built its opener shows a
// placeholder page (Segnaposto.h) named after it. A subsystem that builds a
// window replaces the body of its opener in Finestre.cpp with a call of its
// own.
//
// Every opener loads and shows its window (not modal). Pages that replace the
// menu leave the unloading of the menu to the caller.
#pragma once
#include <QString>
#include <memory>

namespace cadrix {

namespace forms {
class Form;
}
class SeqFasato;

// ---- Programming, memory read and save (subsystem 13) ------------------------
void MostroTaraturaA();  // focuses its folder tree LMappe when that is enabled
void MostroLeggoCdx();   // over the disabled menu; reads when RichiestaLetturaImmagine is 1
// The save page over the disabled menu, with its LabMenu and OpzMenu captions.
void MostroSalvaCDX(const QString& labMenu, const QString& opzMenu);
// The save page as a guided step (code 6; code 8 after ImpostoNomiSalvataggioGuidato).
void MostroSalvaCDXPasso();
// Loads the save page and prepares it for the second guided save from the
// path of the first one (folder tree off, names filled and locked).
void ImpostoNomiSalvataggioGuidato(const QString& percorso);
void MostroUpLoad();
void MostroCancECU();
void MostroVidInfor();

// ---- Calibration pages 0..12 (subsystems 10, 11, 12, 16, 17, 18) --------------
void MostroT_Impianto();
void MostroT_TPS();
void MostroModiLight();
void MostroTranRil();
void MostroCommutazione();
void MostroSerbatoio();
void MostroT_Giri();
void MostroT_MAP();
void MostroT_PressBenz();
void MostroT_ParOBD();
void MostroT_Lambda();
void MostroDeformazione();
void MostroPagVSR();

// ---- Guided session's first and last pages (subsystem 10) ----------------------
void MostroInizioTunnel();
void MostroFineTunnel();

// ---- Diagnostics and live data (subsystems 6, 14, 15) --------------------------
void MostroVisInf();
void MostroTestAttuatori();
void MostroVisualDati();
void MostroDiagnostica();

// ---- Utilities (subsystems 6, 19) and dialogs ----------------------------------
void MostroAggModel();
void MostroCreaDisco();
void MostroEsportaReport();
void MostroArchMappe();
void MostroArchAcq();
void MostroSceltaLingua();  // its unload brings the menu back
void MostroPar5Baud();      // its unload brings the menu back
void MostroInfor();         // about box over the menu; its unload enables the menu again

// ---- The service panel inside the main menu (frame fraZLT) ---------------------
// The menu has loaded: select the edition and ECU type, fill the port boxes.
void CaricoPannelloServizio(SeqFasato& menu);
// The menu is laid out: the panel's inner frames and buttons take ColoreSfondo.
void ColoroPannelloServizio(SeqFasato& menu);

// ---- Instances of windows opened here ------------------------------------------
// Keeps a window opened through an opener until it is closed.
forms::Form& TengoIstanza(std::unique_ptr<forms::Form> finestra);
// Releases the instance kept for the window; false when it is not kept here.
bool RilascioIstanza(forms::Form& finestra);
// The kept instance of a window by name (any case), loaded or not; nullptr when none.
forms::Form* IstanzaTenuta(const QString& nome);
// Unloads and releases every kept window (end of the program, tests).
void RilascioIstanze();
// Drops the kept instance of the window of that name (unloading it without its
// Unload handler), then keeps and loads the new one in its place.
forms::Form& TengoNuovaIstanza(std::unique_ptr<forms::Form> finestra);

}  // namespace cadrix
