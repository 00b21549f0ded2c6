// The calibration-file archive page (utilities, no ECU): the folder tree of
// USER_MAPS (fuel, make, model, ECU) beside the calibration files of the
// selected folder, with new folder, rename, delete, copy and paste for
// folders and files. A typed name is one path component that stays inside
// the archive; a replaced file is put over the old one only once it is whole.
#pragma once
#include "pages/archive/PaginaUtilita.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/ImageList.h"
#include "platform/forms/TreeView.h"

#include <functional>

namespace cadrix {

class ArchMappe : public PaginaUtilita {
public:
    ArchMappe();

    forms::ImageList Immagini{32, 32};
    forms::ImageList ImmaginiFile{16, 16};
    forms::TreeView LMappe{*this};
    forms::TreeView ListaFile{*this};
    forms::ControlArray<forms::CommandButton> Copia{*this, 2};
    forms::ControlArray<forms::CommandButton> Incolla{*this, 2};
    forms::ControlArray<forms::CommandButton> Cancella{*this, 2};
    forms::ControlArray<forms::CommandButton> Rinomina{*this, 2};
    forms::CommandButton Crea{*this};

    void LMappe_NodeClick(int32_t nodo);
    void ListaFile_NodeClick(int32_t nodo);
    void LMappe_GotFocus();
    void ListaFile_GotFocus();
    void ElencoFile(const QString& cartella);
    void EscoIncolla(int16_t indice);

    void Crea_Click();
    void Rinomina_Click(int16_t indice);
    void Cancella_Click(int16_t indice);
    void Copia_Click(int16_t indice);
    void Incolla_Click(int16_t indice);
    void LMappe_AfterLabelEdit(int16_t& annulla, const QString& testo);
    void ListaFile_AfterLabelEdit(int16_t& annulla, const QString& testo);

private:
    void Form_Load();
    void Form_Resize();
    void Form_KeyDown(int16_t& tasto, int16_t maiuscole);
    void RiempioAlbero();
    // No folder, destination or file chosen; the file list empty.
    void AzzeroSelezione();
    void Mostro(forms::CommandButton& b, bool visibile, bool abilitato);
    int16_t Avviso(const char* chiave, uint8_t stile = 64);
    // A node renamed to `t` (path `nuovo`) by `rinomina`: false, the edit
    // cancelled and the user told why, for a name the archive does not take,
    // one already there (`attributi` as VerificoEsistenzaFile, `esistente` the
    // message) or a rename that failed.
    bool Rinomino(int16_t& annulla, const QString& t, const QString& nuovo, int16_t attributi, const char* esistente,
                  const std::function<bool()>& rinomina);
};

void MostroArchMappe();

}  // namespace cadrix
