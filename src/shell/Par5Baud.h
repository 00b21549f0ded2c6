// The serial and link settings page: port and baud rate (section SERIALE of
// the settings file) and the link parameters (section 5_BAUD of the link
// file), with the 5-baud bytes and times behind Avanzate. Salva checks every
// box first; nothing reaches the running link before it is set up again.
#pragma once
#include "link/ParametriCollegamento.h"
#include "link/Stato.h"  // RecordParametriCollegamento
#include "platform/forms/CheckBox.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/Form.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Image.h"
#include "platform/forms/Label.h"
#include "platform/forms/TextBox.h"

#include <array>
#include <cstdint>
#include <memory>

namespace cadrix {

class Par5Baud : public forms::Form {
public:
    static constexpr int16_t kCaselle = 13;    // Parametri5B(0..12)
    static constexpr int16_t kEtichette = 16;  // Lab5Baud(0..15)
    static constexpr int16_t kUnita = 13;      // UMi5B(0..12)

    Par5Baud();
    ~Par5Baud() override;

    forms::Image SfondoFinestre{*this};
    forms::Frame BoxI{*this};
    forms::Label lblCom{BoxI};
    forms::TextBox txtSeriale{BoxI};
    forms::ComboBox Baud{BoxI, forms::vbComboDropdownList};
    forms::CheckBox TipoAgg{BoxI};
    forms::CommandButton Avanzate{BoxI};
    forms::CommandButton Esci{*this};
    forms::CommandButton Salva{*this};
    forms::Label Segnalazione{*this};
    forms::Frame BoxAvanzate{*this};
    forms::CommandButton TastoOK{BoxAvanzate};
    forms::CommandButton Annulla{BoxAvanzate};

    // The control arrays: boxes 0..10 and their labels lie in BoxAvanzate,
    // the others in BoxI.
    forms::TextBox& Parametri5B(int16_t i) { return *parametri_.at(static_cast<size_t>(i)); }
    forms::Label& Lab5Baud(int16_t i) { return *etichette_.at(static_cast<size_t>(i)); }
    forms::Label& UMi5B(int16_t i) { return *unita_.at(static_cast<size_t>(i)); }

    void Salva_Click();
    void Esci_Click();
    void Avanzate_Click();
    void TastoOK_Click();
    void Annulla_Click();

    // The page's own record, read when it loaded.
    const RecordParametriCollegamento& Parametri() const { return parametri5B_; }

private:
    void Form_Load();
    void Form_Resize();
    void Parametri5B_KeyPress(int16_t indice, int16_t& tasto);
    void Parametri5B_GotFocus(int16_t indice);
    void Parametri5B_LostFocus(int16_t indice);
    void txtSeriale_KeyPress(int16_t& tasto);
    void RiempioCaselleAvanzate();
    void Segno(forms::Control& controllo);

    std::array<std::unique_ptr<forms::Label>, kEtichette> etichette_;
    std::array<std::unique_ptr<forms::TextBox>, kCaselle> parametri_;
    std::array<std::unique_ptr<forms::Label>, kUnita> unita_;
    RecordParametriCollegamento parametri5B_;
};

// Whether box i of Parametri5B holds a hexadecimal byte (boxes 0, 1, 3, 5).
bool CasellaEsadecimale(int16_t i);

// Opens the page (loaded and shown, kept until it closes).
void AproPar5Baud();

}  // namespace cadrix
