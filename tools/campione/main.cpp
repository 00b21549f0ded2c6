// campione <rows folder> <program folder>: makes the program folder's sample
// sensor database (SENSORI/ and the edition's file name) from its readable rows.
#include "base/Edizione.h"
#include "base/Stato.h"
#include "campione/Campione.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = QCoreApplication::arguments();
    if (a.size() != 3) {
        std::fprintf(stderr, "usage: campione <rows folder> <program folder>\n");
        return 2;
    }
    const QString cartella = QDir(a[2]).absolutePath();
    cadrix::CartellaApplicazione = cartella;
    cadrix::ImpostoEdizione();
    QString perche;
    const int n = cadrix::campione::CreoDatabaseCampione(QDir(a[1]).absolutePath(), cartella,
                                                         cadrix::NomeDatabaseSensori, &perche);
    if (n < 0) {
        std::fprintf(stderr, "campione: %s\n", qPrintable(perche));
        return 1;
    }
    std::printf("campione: %d sample rows in %s/SENSORI/%s\n", n, qPrintable(cartella),
                qPrintable(cadrix::NomeDatabaseSensori));
    return 0;
}
