// What the tools that drive the program as delivered share: the command
// line's page, seconds, edition and list; the program started up to its main
// menu; the event loop pumped; the exit that skips the program's own.
#pragma once
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QString>

#include <cstddef>
#include <cstdio>
#include <functional>

namespace cadrix {
namespace forms {
class Form;
}

namespace guida {

// Pumps events for `ms`.
void Pompo(int ms);
// Pumps events until `fatto` holds or `secondi` have passed.
bool Attendo(const std::function<bool()>& fatto, int secondi);

// stdout flushed, then the process ends at once with `codice`: the program's
// exit (its questions, its saving, what it sends the ECU) does not run.
int Esco(int codice);

// The window `finestra` loaded and shown, the memory read over: the form,
// else nullptr.
forms::Form* Aperta(const QString& finestra);

// The program started as delivered, until its main menu shows: 0; 3 when
// it did not start, 1 when the menu did not come.
int Avvio();

// The options every such tool takes (the tool adds its own to `p`).
struct Comando {
    explicit Comando(const char* secondiPredefiniti);
    // The command line of `app` read (--help answered).
    void Leggo(QCoreApplication& app);
    // The page named, or nullptr with `esito` the exit code: 0 once --list
    // has printed the names, 2 for no such page. With --edition the
    // built-in version's comments are its tokens.
    template <class P, size_t N>
    const P* Pagina(const char* strumento, const P (&pagine)[N], int& esito) const;

    QCommandLineParser p;
    QCommandLineOption pagina, secondi, edizione, elenco;

private:
    void Edizione() const;
};

template <class P, size_t N>
const P* Comando::Pagina(const char* strumento, const P (&pagine)[N], int& esito) const {
    if (p.isSet(elenco)) {
        for (const P& g : pagine) std::printf("%s\n", g.nome);
        esito = 0;
        return nullptr;
    }
    const P* scelta = nullptr;
    for (const P& g : pagine)
        if (p.value(pagina) == QLatin1String(g.nome)) scelta = &g;
    if (!scelta) {
        std::fprintf(stderr, "%s: no page %s (--list)\n", strumento, qPrintable(p.value(pagina)));
        esito = 2;
        return nullptr;
    }
    Edizione();
    return scelta;
}

}  // namespace guida
}  // namespace cadrix
