/*
 * Asks Qt for the primary screen on each call; geometry() is the full screen, with the space of
 * task bars included.
 */
#include "platform/forms/Screen.h"

#include "platform/forms/Units.h"

#include <QGuiApplication>
#include <QScreen>

namespace cadrix::forms {

int32_t ScreenWidth() {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? ToTwips(s->geometry().width()) : 0;
}

int32_t ScreenHeight() {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? ToTwips(s->geometry().height()) : 0;
}

}  // namespace cadrix::forms
