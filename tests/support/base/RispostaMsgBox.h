// The program's message box (MsgBox1) answered by the test.
//
// While one is alive it is the modal hook: every box shown is recorded (its
// text, title and button set) and answered with the next code of `risposte`,
// then with `risposta` once they are used up. A code is what the box returns:
// forms::vbOK, vbCancel, vbAbort, vbRetry, vbIgnore, vbYes, vbNo, or kChiusa
// to close it without a button. A box without that button is answered OK when
// OK is its only button and is closed without a button otherwise. Any other
// modal window goes to `altra` when it is set, else it is unloaded. One at a
// time: its end empties the modal hook.
//
//   RispostaMsgBox box{forms::vbNo};
//   ... the page asks ...
//   EXPECT_EQ(box.testi, QStringList{Testo("SEGNALAZIONI", "DOMANDA_3")});
#pragma once
#include <QString>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "platform/forms/Form.h"
#include "platform/forms/MsgBox.h"

namespace cadrix {
class MsgBox1;
}

namespace cadrix::test {

class RispostaMsgBox {
public:
    static constexpr int16_t kChiusa = 99;  // closed without a button

    // The buttons of a box: the set of its style (0 OK, 1 OK/Annulla,
    // 2 Interrompi/Riprova/Ignora, 3 Si/No/Annulla, 4 Si/No, 5 Riprova/Annulla),
    // -1 none.
    struct Mostrato {
        QString testo;
        QString titolo;
        int16_t pulsanti;
    };

    explicit RispostaMsgBox(int16_t risposta = forms::vbOK);
    ~RispostaMsgBox();
    RispostaMsgBox(const RispostaMsgBox&) = delete;
    RispostaMsgBox& operator=(const RispostaMsgBox&) = delete;

    // The titles shown, in order.
    QStringList titoli() const;

    // The box's button set, as in Mostrato.
    static int16_t Pulsanti(MsgBox1& box);
    // Answers an open box with `codice` by the rule above.
    static void Rispondo(MsgBox1& box, int16_t codice);

    std::vector<Mostrato> mostrati;
    QStringList testi;              // the texts alone, in order
    std::deque<int16_t> risposte;   // the next answers
    int16_t risposta;               // the answer once `risposte` is used up
    // Runs with the box open, before it is answered.
    std::function<void(MsgBox1&)> mentre;
    // Any other modal window (it stays open unless this closes it).
    std::function<void(forms::Form&)> altra;

private:
    void mostrato(forms::Form& f);
};

}  // namespace cadrix::test
