// The clock-check dialog of the start-up: asks for the real date when the PC
// clock is not later than the reference date. Only a real date in 2008 or
// later, not earlier than the reference date, enables Conferma, which sets
// the system date; Annulla ends the program.
#pragma once
#include "platform/forms/CommandButton.h"
#include "platform/forms/ControlArray.h"
#include "platform/forms/Form.h"
#include "platform/forms/Label.h"
#include "platform/forms/TextBox.h"

#include <QDate>
#include <cstdint>

namespace cadrix {

// Tasto_Premuto values.
inline constexpr int16_t kCalendarioConferma = 1;
inline constexpr int16_t kCalendarioAnnulla = 3;
inline constexpr int16_t kCalendarioAperto = 5;

class Calendario : public forms::Form {
public:
    Calendario();

    void ImpostoDataRiferimento(const QDate& data) { dataRiferimento_ = data; }
    int16_t Tasto_Premuto() const { return tastoPremuto_; }

    forms::ControlArray<forms::Label> lblCal{*this, 2};
    forms::Label lblDD{*this};
    forms::Label Label1{*this};
    forms::Label Label2{*this};
    forms::TextBox txtGiorno{*this};
    forms::Label lblSep1{*this};
    forms::TextBox txtMese{*this};
    forms::Label lblSep2{*this};
    forms::TextBox txtAnno{*this};
    forms::CommandButton cmdConferma{*this};
    forms::CommandButton cmdAnnulla{*this};

    void cmdConferma_Click();
    void cmdAnnulla_Click();

private:
    void Form_Load();
    void ControlloDataInserita();
    bool ControlloDataMinima(int16_t giorno, int16_t mese, int16_t anno) const;
    void ColoroCampiData(bool valida);

    QDate dataRiferimento_;
    int16_t tastoPremuto_ = kCalendarioAperto;
    bool controlloAttivo_ = false;
};

// Shows the dialog modally with the reference date and returns its
// Tasto_Premuto (1 Conferma, 3 Annulla, 5 closed otherwise).
int16_t ControlloOrologio(const QDate& riferimento);

}  // namespace cadrix
