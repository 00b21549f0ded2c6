// The guided session's start page (page 24): the fuel and the ECU software
// chosen, checked against the ECU, the start calibration merged with the
// software and programmed; the memory read after the run opens the
// installation page as step 1.
#pragma once
#include "platform/forms/CommandButton.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Form.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Image.h"
#include "platform/forms/Label.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/OptionButton.h"
#include "platform/forms/ProgressBar.h"
#include "platform/forms/Timer.h"

#include <QString>
#include <cstdint>

namespace cadrix {

struct ContestoTimeOut;

class InizioTunnel : public forms::Form {
public:
    InizioTunnel();
    ~InizioTunnel() override;

    forms::Image SfondoFinestre{*this};
    forms::Frame BoxTipo{*this};
    forms::ControlArray<forms::OptionButton> GPLMetano{BoxTipo, 2};
    forms::ControlArray<forms::Label> Versione{*this, 3};
    forms::CommandButton Avanzate{*this};
    forms::Frame BoxSW{*this};
    forms::ControlArray<forms::OptionButton> TipoSW{BoxSW, 2};
    forms::ListBox ListaSW{BoxSW};
    forms::ListBox ListaLab{BoxSW};  // hidden: the INI key of each ListaSW row
    forms::ControlArray<forms::Label> VersioneS{BoxSW, 3};
    forms::Label Segnalazione2{BoxSW};
    forms::CommandButton TastoOK{BoxSW};
    forms::CommandButton InviaTar{*this};
    forms::CommandButton EsciTar{*this};
    forms::ProgressBar BarraLettura{*this};
    forms::Label Segnalazione1{*this};
    forms::Label Segnalazione{*this};
    // While the identification is awaited at load: the rest of the load on its arrival.
    forms::Timer AttesaIdentificazione{*this, 100, false};

    int16_t PosizionePasso = 0;

    // The software list of the product's section (VERSIONE_1, 2, ... up to the first empty one).
    void ElencoSW(const QString& prodotto);
    void GPLMetano_Click(int16_t indice);
    void TipoSW_Click(int16_t indice);
    void ListaSW_Click();
    void Avanzate_Click();
    void TastoOK_Click();
    // The checks, the merge and the opening write of the programming run.
    void InviaTar_Click();
    void EsciTar_Click();
    // A refused or lost run: the page usable, ESCI (and with `invia` INVIA) enabled.
    void Ripristino(bool invia);

    // The start calibration of the current choice; empty when the choice
    // cannot name one inside START_MAPS.
    QString PercorsoTaratura() const;

private:
    void Form_Load();
    void Form_Resize();
    void Form_KeyDown(int16_t& tasto, int16_t maiuscole);
    // The rest of the load (the fuels, the first hint), once the identification is there.
    void FineCaricamento();
    void MostroIdentificazione(const QString& identificazione);
    QString titolo() const;
    // False with its text in Segnalazione1 when a file to be sent has a bad line.
    bool controlloRighe(const QString& file, bool hex, bool inviato, bool unito);
    void rifiuto(const QString& testo);
};

// The open page (nullptr when none).
InizioTunnel* PaginaInizioTunnel();
void MostroInizioTunnel();
// Its row of the reply time-out.
void TimeOutInizioTunnel(ContestoTimeOut& contesto);

// The entries of the start and end pages.
void RegistroPagineTunnel();

// A product code usable as an INI section and a folder name: 1-8 letters,
// digits, "-" or "_".
bool CodiceProdottoValido(const QString& codice);
// The ECU's product code: "DH393002" for an unprogrammed hardware code, else
// the first 8 characters of the hardware code, trimmed.
QString CodiceProdottoTunnel();

}  // namespace cadrix
