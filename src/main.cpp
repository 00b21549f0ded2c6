#include "app/Avvio.h"
#include "app/Registrazione.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    cadrix::RegistroModuli();
    if (!cadrix::Main()) return 0;
    // The program lives on window, timer and serial events until the main window closes.
    if (QApplication::topLevelWidgets().isEmpty()) return 0;
    return app.exec();
}
