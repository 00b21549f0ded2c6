/*
 * Sounds the application beep and counts each call for BeepCount.
 */
#include "platform/forms/Beep.h"

#include <QApplication>

namespace cadrix::forms {

namespace {
int64_t g_beeps = 0;
}

void Beep() {
    ++g_beeps;
    QApplication::beep();
}

int64_t BeepCount() { return g_beeps; }

}  // namespace cadrix::forms
