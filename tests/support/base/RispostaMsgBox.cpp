/*
 * Answers modal windows from the modal hook in place of a user. mostrato receives each window,
 * records a message box, lets mentre act on it, picks the next code and hands it to Rispondo,
 * which clicks the matching button. Pulsanti tells the button sets apart by which of their first
 * buttons is visible.
 */
#include "support/base/RispostaMsgBox.h"

#include "base/MsgBox1.h"

namespace cadrix::test {

RispostaMsgBox::RispostaMsgBox(int16_t r) : risposta(r) {
    forms::SetModalHook([this](forms::Form& f) { mostrato(f); });
}

// The hook holds this, so it must not outlive the object.
RispostaMsgBox::~RispostaMsgBox() { forms::SetModalHook(nullptr); }

QStringList RispostaMsgBox::titoli() const {
    QStringList t;
    for (const Mostrato& m : mostrati) t << m.titolo;
    return t;
}

int16_t RispostaMsgBox::Pulsanti(MsgBox1& b) {
    if (b.TastoOK.Visible()) return 0;
    if (b.TastoOKCancel[0].Visible()) return 1;
    if (b.TastoAbortRetryIgnore[0].Visible()) return 2;
    if (b.TastoSiNoAnnulla[0].Visible()) return 3;
    if (b.TastoSiNo[0].Visible()) return 4;
    if (b.TastoRiprovaAnnulla[0].Visible()) return 5;
    return -1;
}

void RispostaMsgBox::Rispondo(MsgBox1& b, int16_t codice) {
    // Codes are listed in the order of the buttons: vbNo on set 3 is the second code, so tasti[1]
    // is clicked.
    auto premo = [codice](forms::ControlArray<forms::CommandButton>& tasti, std::initializer_list<int16_t> codici) {
        int16_t i = 0;
        for (int16_t c : codici) {
            if (c == codice) {
                tasti[i].Click();
                return true;
            }
            ++i;
        }
        return false;
    };
    bool premuto = false;
    switch (codice == kChiusa ? -1 : Pulsanti(b)) {
    case 0:
        b.TastoOK.Click();  // the only answer it has
        premuto = true;
        break;
    case 1: premuto = premo(b.TastoOKCancel, {forms::vbOK, forms::vbCancel}); break;
    case 2: premuto = premo(b.TastoAbortRetryIgnore, {forms::vbAbort, forms::vbRetry, forms::vbIgnore}); break;
    case 3: premuto = premo(b.TastoSiNoAnnulla, {forms::vbYes, forms::vbNo, forms::vbCancel}); break;
    case 4: premuto = premo(b.TastoSiNo, {forms::vbYes, forms::vbNo}); break;
    case 5: premuto = premo(b.TastoRiprovaAnnulla, {forms::vbRetry, forms::vbCancel}); break;
    default: break;
    }
    // Reached with kChiusa and with codes the box lacks, such as vbYes on an OK/Annulla box.
    if (!premuto && b.Loaded()) forms::Unload(b);
}

void RispostaMsgBox::mostrato(forms::Form& f) {
    auto* b = f.Name() == QLatin1String("MsgBox1") ? dynamic_cast<MsgBox1*>(&f) : nullptr;
    if (!b) {
        if (altra) altra(f);
        else forms::Unload(f);
        return;
    }
    // Recorded before mentre and the answer, while the box is still open with its captions and
    // buttons.
    mostrati.push_back({b->Segnalazione.Caption(), b->Caption(), Pulsanti(*b)});
    testi << b->Segnalazione.Caption();
    if (mentre) mentre(*b);
    // A box that mentre closed uses up no code of risposte.
    if (!b->Loaded()) return;
    int16_t codice = risposta;
    if (!risposte.empty()) {
        codice = risposte.front();
        risposte.pop_front();
    }
    Rispondo(*b, codice);
}

}  // namespace cadrix::test
