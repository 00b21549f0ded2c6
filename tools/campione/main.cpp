// campione <rows folder> <program folder>: makes the program folder's sample
// sensor database (SENSORI/ and the edition's file name) from its readable rows.
// campione diagnosi <rows folder> <program folder>: the same for the sample
// diagnostic database.
// campione eobd <rows folder> <program folder>: the sample EOBD database,
// under every edition's file name.
#include "base/Edizione.h"
#include "base/Stato.h"
#include "campione/Campione.h"
#include "campione/CampioneDiagnosi.h"
#include "campione/CampioneEOBD.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList a = QCoreApplication::arguments();
    const bool diagnosi = a.size() == 4 && a[1] == QLatin1String("diagnosi");
    const bool eobd = a.size() == 4 && a[1] == QLatin1String("eobd");
    if (diagnosi || eobd) a.removeAt(1);
    if (a.size() != 3) {
        std::fprintf(stderr, "usage: campione [diagnosi|eobd] <rows folder> <program folder>\n");
        return 2;
    }
    const QString cartella = QDir(a[2]).absolutePath();
    cadrix::CartellaApplicazione = cartella;
    cadrix::ImpostoEdizione();
    if (eobd) {
        QString perche;
        for (const QString& nome : cadrix::campione::NomiDatabaseEOBD()) {
            const int n = cadrix::campione::CreoDatabaseEOBDCampione(QDir(a[1]).absolutePath(), cartella, nome, &perche);
            if (n < 0) {
                std::fprintf(stderr, "campione: %s\n", qPrintable(perche));
                return 1;
            }
            std::printf("campione: %d sample rows in %s/SENSORI/%s\n", n, qPrintable(cartella), qPrintable(nome));
        }
        return 0;
    }
    const QString nome = diagnosi ? cadrix::NomeDatabaseDiagnosi : cadrix::NomeDatabaseSensori;
    QString perche;
    const QString righe = QDir(a[1]).absolutePath();
    const int n = diagnosi ? cadrix::campione::CreoDatabaseDiagnosiCampione(righe, cartella, nome, &perche)
                           : cadrix::campione::CreoDatabaseCampione(righe, cartella, nome, &perche);
    if (n < 0) {
        std::fprintf(stderr, "campione: %s\n", qPrintable(perche));
        return 1;
    }
    std::printf("campione: %d sample rows in %s/SENSORI/%s\n", n, qPrintable(cartella), qPrintable(nome));
    return 0;
}
