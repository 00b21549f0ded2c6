// A modal window that no test answers fails the test and is closed at once,
// so the test goes on instead of waiting in the window's loop. Linked into
// every test binary above the platform layer.
#include "base/MsgBox1.h"
#include "platform/forms/Form.h"

#include <gtest/gtest.h>

namespace {

const bool installata = [] {
    cadrix::forms::SetFallbackModalHook([](cadrix::forms::Form& f) {
        QString testo;
        if (auto* b = dynamic_cast<cadrix::MsgBox1*>(&f)) testo = b->Segnalazione.Caption();
        ADD_FAILURE() << "modal window nobody answers: " << f.Name().toStdString() << " \""
                      << f.Caption().toStdString() << "\" " << testo.toStdString();
        cadrix::forms::Unload(f);
    });
    return true;
}();

}  // namespace
