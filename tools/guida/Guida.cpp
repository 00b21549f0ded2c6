/*
 * Starts the program, keeps its event loop turning while a tool waits, and reads the shared
 * options. A tool adds its own options, calls Leggo, then Pagina, which applies the edition,
 * before Avvio. Handlers and timers run inside the waits, on the calling thread.
 */
#include "guida/Guida.h"

#include "app/Avvio.h"
#include "app/Registrazione.h"
#include "pages/programming/Registrazione.h"
#include "platform/forms/Form.h"
#include "platform/system/VersionInfo.h"
#include "shell/SeqFasato.h"

#include <QElapsedTimer>
#include <QThread>

#include <unistd.h>

namespace cadrix::guida {

void Pompo(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

// The condition is tested before the clock, so one already true succeeds even with 0 seconds, no
// events pumped.
bool Attendo(const std::function<bool()>& fatto, int secondi) {
    QElapsedTimer t;
    t.start();
    while (!fatto()) {
        if (t.elapsed() > secondi * 1000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// _exit flushes no stdio buffers; without the fflush, rows piped to a file could be lost.
int Esco(int codice) {
    std::fflush(stdout);
    _exit(codice);
}

// Looks the forms up afresh each call, so it can serve as Attendo's condition.
forms::Form* Aperta(const QString& finestra) {
    forms::Form* f = forms::FindForm(finestra);
    return f && f->Visible() && !forms::FindForm(QString::fromLatin1(kFinestraLeggoCdx)) ? f : nullptr;
}

int Avvio() {
    RegistroModuli();
    if (!Main()) return 3;
    return Attendo([] { return MenuPrincipale() != nullptr; }, 30) ? 0 : 1;
}

Comando::Comando(const char* secondiPredefiniti)
    : pagina(QStringLiteral("page"), QStringLiteral("Page to drive."), QStringLiteral("name")),
      secondi(QStringLiteral("seconds"), QStringLiteral("Seconds of polling."), QStringLiteral("n"),
              QLatin1String(secondiPredefiniti)),
      edizione(QStringLiteral("edition"), QStringLiteral("Edition tokens."), QStringLiteral("tokens")),
      elenco(QStringLiteral("list"), QStringLiteral("List the pages.")) {
    p.addOptions({pagina, secondi, edizione, elenco});
}

// process() itself ends the program on --help or an unknown option, so every option must be added
// before.
void Comando::Leggo(QCoreApplication& app) {
    p.addHelpOption();
    p.process(app);
}

// Only Comments is replaced; the other fields keep their built-in values.
void Comando::Edizione() const {
    if (!p.isSet(edizione)) return;
    system::VersionInfo v = system::BuiltInVersion();
    v.Comments = p.value(edizione);
    system::SetVersionForTest(v);
}

}  // namespace cadrix::guida
