// The wiring-diagram viewer (utilities, no ECU; no menu option opens it):
// the folder tree of the edition's factory maps, the PDF diagrams of a
// bottom folder, and the chosen one opened outside the program: by the
// reader program of the settings' [ACROBAT] Directory with the diagram's
// path as its one argument, else by the desktop's viewer. No shell, and no
// disk searched for a program.
#pragma once
#include "pages/archive/PaginaUtilita.h"
#include "platform/forms/DriveListBox.h"
#include "platform/forms/FileListBox.h"
#include "platform/forms/ImageList.h"
#include "platform/forms/Label.h"
#include "platform/forms/TreeView.h"

namespace cadrix {

class SchemiEl : public PaginaUtilita {
public:
    SchemiEl();

    forms::ImageList Immagini{32, 32};
    forms::TreeView LMappe{*this};
    forms::FileListBox ListaSchemi{*this};
    forms::Label NomeSchema{*this};
    forms::Label LabSchemi{*this};
    forms::Label Segnalazione1{*this};
    forms::CommandButton Visualizza{*this};
    forms::DriveListBox Drive1{*this};

    void LMappe_NodeClick(int32_t nodo);
    void ListaSchemi_DblClick();
    void Visualizza_Click();

private:
    void Form_Load();
    void Form_Resize();
    void Form_KeyDown(int16_t& tasto, int16_t maiuscole);
};

void MostroSchemiEl();

}  // namespace cadrix
