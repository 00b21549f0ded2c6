// The link, the replies, the calibration models and the live data reach a page
// only through its window entry: none of their files names a page window.
#include "link/Registro.h"
#include "support/base/ProgramFolder.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace cadrix {
namespace {

class NomiFinestre : public test::ProgramFolderTest {};

TEST_F(NomiFinestre, NoLowerLayerFileNamesAPageWindow) {
    const auto finestre = FinestreRegistrate();
    ASSERT_GT(finestre.size(), 20u);
    QStringList nomi;
    for (const auto& [nome, voce] : finestre) nomi << QRegularExpression::escape(nome);
    // A window's name as a string ("T_Giri", "Diagnostica"); the registry keeps names in capitals.
    const QRegularExpression nominata(QStringLiteral("\"(%1)\"").arg(nomi.join('|')),
                                      QRegularExpression::CaseInsensitiveOption);
    ASSERT_TRUE(nominata.isValid());

    int file = 0;
    QStringList trovati;
    for (const char* cartella : {"link", "replies", "calibration", "livedata"}) {
        QDirIterator it(QStringLiteral(CADRIX_DATI_DIR "/../src/") + QLatin1String(cartella),
                        {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
            ++file;
            int riga = 0;
            while (!f.atEnd()) {
                ++riga;
                const QString testo = QString::fromUtf8(f.readLine());
                for (auto m = nominata.globalMatch(testo); m.hasNext();) {
                    const QString nome = m.next().captured(1);
                    // All in capitals it is a table or a section (SERBATOIO), save T_MAP and its like.
                    if (nome == nome.toUpper() && !nome.startsWith(QLatin1String("T_"))) continue;
                    trovati << QStringLiteral("%1:%2: %3").arg(f.fileName()).arg(riga).arg(nome);
                }
            }
        }
    }
    EXPECT_GT(file, 50);
    EXPECT_TRUE(trovati.isEmpty()) << trovati.join('\n').toStdString();
}

}  // namespace
}  // namespace cadrix
