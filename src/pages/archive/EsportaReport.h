// The diagnostic-report export (utilities, no ECU): ARCHIVI/DIR_ERRORI/
// DIAGNOSTIC_REPORT.TXT copied, unchanged, into a folder typed or chosen
// with the drive and folder lists; the folder is made when missing. An older
// copy there is replaced only by a whole new one.
#pragma once
#include "pages/archive/PaginaUtilita.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/DirListBox.h"
#include "platform/forms/DriveListBox.h"
#include "platform/forms/Label.h"
#include "platform/forms/TextBox.h"

namespace cadrix {

class EsportaReport : public PaginaUtilita {
public:
    EsportaReport();

    forms::DriveListBox DiscoOrigine{*this};
    forms::DirListBox DirectoryOrigine{*this};
    forms::TextBox DirEsporta{*this};
    forms::ControlArray<forms::Label> LabSF{*this, 1};
    forms::Label Segnalazione{*this};
    forms::CommandButton Esporta{*this};
    // The page's close button is Esci (AnnullaNF).

    void Esporta_Click();

private:
    void Form_Load();
    void Form_Resize();
    void Form_KeyDown(int16_t& tasto, int16_t maiuscole);
};

// The report and its folder.
QString FileReport();
QString CartellaReport();

void MostroEsportaReport();

}  // namespace cadrix
