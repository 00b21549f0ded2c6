// Helpers shared by the transients page's files: formats, ranges, film
// percentages, setting a control from the model without its handler
// writing, and the keys of a cell editor.
#pragma once
#include "base/Colori.h"
#include "base/Conversioni.h"
#include "base/Lingua.h"
#include "base/RecordParametro.h"
#include "base/Stato.h"
#include "pages/tuning/ModelloTranRil.h"
#include "pages/tuning/Registrazione.h"
#include "platform/basic/Basic.h"
#include "platform/forms/CheckBox.h"
#include "platform/forms/Keys.h"
#include "platform/forms/ScrollBar.h"
#include "platform/forms/TextBox.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <functional>

namespace cadrix::tranril {

inline const QString kSezione = QString::fromLatin1(kFinestraTranRil);
inline const TestiSezione testo{QString::fromLatin1(kFinestraTranRil)};
inline const QString kF1 = QStringLiteral("#0.0");

inline bool nrk() { return FlagEdizione.EdizioneNRK; }

inline QString formato(const RecordParametroLimiti& r) { return FormatoValore(r.Formato); }
inline QString mostro(double v, const QString& f) { return basic::Format(v, f); }

inline bool dentro(const RecordParametroLimiti& r, double v) {
    return v >= std::min(r.Minimo, r.Massimo) && v <= std::max(r.Minimo, r.Massimo);
}
// A record's value in its format; not available outside its limits.
inline QString mostroSeAmmesso(const RecordParametroLimiti& r) {
    return dentro(r, r.Valore) ? mostro(r.Valore, formato(r)) : kNonDisponibile;
}
inline int32_t coloreLimiti(const RecordParametroLimiti& r) { return dentro(r, r.Valore) ? kBianco : kRosso; }

// A film factor raw -900..900 as the percent the page shows (-90..90 by the record's ends).
inline double percentoFilm(const RecordParametroLimiti& r, double v) {
    return InterpoloLineare(v, r.Minimo, r.Massimo, -90, 90);
}
inline double filmDaPercento(const RecordParametroLimiti& r, double p) {
    return InterpoloLineare(p, -90, 90, r.Minimo, r.Massimo);
}

inline int32_t intero(double v) { return static_cast<int32_t>(std::lround(v)); }

// A bar set from the model: disabled meanwhile, so its handler does not write.
inline void barra(forms::ScrollBar& b, double v, double lo, double hi, bool abilita = true) {
    b.SetEnabled(false);
    b.SetValue(basic::CLng(std::clamp(v, lo, hi)));
    b.SetEnabled(abilita);
}

inline void spunta(forms::CheckBox& c, double v, bool abilita) {
    c.SetEnabled(false);
    c.SetValue(v == 1 ? forms::vbChecked : forms::vbUnchecked);
    c.SetEnabled(abilita);
}

// Keys of a cell editor: Space empties, digits and Backspace pass; Enter
// runs `invio`; the rest is swallowed.
inline void tastiEditore(forms::TextBox& b, int16_t& k, const std::function<void()>& invio) {
    if (k == forms::vbKeyReturn) {
        k = 0;
        invio();
        return;
    }
    if (k == ' ') {
        b.SetText(QString());
        k = 0;
        return;
    }
    if (k == forms::vbKeyBack || (k >= '0' && k <= '9')) return;
    k = 0;
}

}  // namespace cadrix::tranril
