// The update-source check on fixture folders with mixed-case names: what
// refuses a source (other product lines, databases, START folders, other
// editions' maps, the sibling line) and what counts as something to update.
#include "pages/archive/ControlloSorgente.h"
#include "pages/archive/BancoUtilita.h"

namespace cadrix::test {
namespace {

class Sorgente : public BancoUtilita {
protected:
    // Empties the source and makes it again at the same path, so nothing of an earlier case can
    // decide the next one. Entries such as "caricatore/k.s19" name no folder of their own and rely
    // on Scrivo to make it.
    void Prepara(std::initializer_list<const char*> voci) {
        QDir(media.path()).removeRecursively();
        QDir().mkpath(media.path());
        // A name ending in "/" is a folder, any other a file.
        for (const char* v : voci) {
            const QString n = QString::fromUtf8(v);
            if (n.endsWith('/'))
                QDir().mkpath(media.filePath(n));
            else
                Scrivo(media.filePath(n));
        }
    }
    QString radice() const { return media.path(); }
    QTemporaryDir media;
};

TEST_F(Sorgente, RefusedByGroupsAToE) {
    NomeIniProdotti = QStringLiteral("Lunavia_ECUs.INI");
    // The aggregate's braces keep the array behind each voci alive as long as casi; a list copied
    // out of a temporary would dangle.
    const struct {
        std::initializer_list<const char*> voci;
        bool rifiutata;
        const char* perche;
    } casi[] = {
        {{"prodotti.ini"}, true, "A: another line's products INI"},
        {{"x.Lzm"}, true, "A: another line's language set"},
        {{"Sensori/sensori31_nrk.mdb"}, true, "B: another line's database"},
        {{"SENSORI/"}, false, "B: an empty databases folder"},
        {{"SENSORI/SENSORIQY.MDB"}, false, "B: another edition's database of the same line"},
        {{"kpz_maps/lpg/start/"}, true, "C: a START folder in the default maps"},
        {{"KPZ_MAPS/CNG/", "KPZ_MAPS/LPG/"}, false, "D: the edition's own maps"},
        {{"Dovrani_Maps/Cng/"}, true, "D: another edition's maps"},
        {{"DOVRANI_MAPS/x/"}, false, "D: another edition's folder without CNG or LPG"},
        {{"fendaro_maps/"}, true, "E: the sibling line's maps"},
        {{"ALTRO.TXT", "USER_MAPS/"}, false, "nothing foreign"},
    };
    // Neighbouring rows differ in what decides: DOVRANI_MAPS is refused with Cng inside but passes
    // with x, while fendaro_maps is refused even when empty.
    for (const auto& c : casi) {
        Prepara(c.voci);
        EXPECT_EQ(ControlloInversione(radice()), c.rifiutata) << c.perche;
    }
    // The same source as another edition's: its own maps are foreign there.
    Prepara({"KPZ_MAPS/CNG/", "KPZ_MAPS/LPG/"});
    // Only the edition changes, not the folders: KPZ_MAPS passed as the edition's own maps in the
    // table and must now be refused.
    CartellaMappe = QStringLiteral("DOVRANI_MAPS");
    EXPECT_TRUE(ControlloInversione(radice()));
    // A source that cannot be read holds nothing foreign, and nothing to update.
    EXPECT_FALSE(ControlloInversione(media.filePath("MISSING")));
    EXPECT_FALSE(ControlloEsistenzaFile(media.filePath("MISSING")));
    EXPECT_TRUE(messaggi.empty());
}

// RVK_MAPS has no row saying which maps are foreign, so DOVRANI_MAPS/CNG passes here though it was
// refused above. The START folder in KPZ_MAPS still refuses the first source. Two calls give two
// messages, one for each check.
TEST_F(Sorgente, AnEditionWithoutARowWarnsOnceAndDecidesOnTheOthers) {
    CartellaMappe = QStringLiteral("RVK_MAPS");
    Prepara({"KPZ_MAPS/LPG/START/", "DOVRANI_MAPS/CNG/"});
    EXPECT_TRUE(ControlloInversione(radice()));
    Prepara({"DOVRANI_MAPS/CNG/"});
    EXPECT_FALSE(ControlloInversione(radice()));
    ASSERT_EQ(messaggi.size(), 2u);
    EXPECT_EQ(messaggi[0].testo, " ERROR : Undefined value in CONTROLLOVERSIONE ");
}

TEST_F(Sorgente, SomethingToUpdate) {
    NomeIniProdotti = QStringLiteral("Lunavia_ECUs.INI");
    NomeDatabaseSensori = QStringLiteral("Lunavia_SENSORS.MDB");
    CartellaMappe = QStringLiteral("KPZ_MAPS");
    // An empty CARICATORE or SENSORI is nothing to update, but an empty maps folder is enough. A
    // database counts by the name in NomeDatabaseSensori, whatever its case, so SENSORIQY.MDB does
    // not. The folder x.lsr/ shows that a matching extension must belong to a file.
    const struct {
        std::initializer_list<const char*> voci;
        bool presente;
    } casi[] = {
        {{"LUNAVIA_ECUS.INI"}, true},          {{"a.lsr"}, true},
        {{"B.Dsr"}, true},                     {{"CARICATORE/"}, false},
        {{"caricatore/k.s19"}, true},          {{"SENSORI/"}, false},
        {{"SENSORI/SENSORIQY.MDB"}, false},    {{"sensori/lunavia_sensors.mdb"}, true},
        {{"software/W.S19"}, true},            {{"kpz_maps/"}, true},
        {{"USER_MAPS/"}, true},                {{"start_maps/"}, true},
        {{"MARK/X.BMP", "ALTRO.TXT"}, false},  {{"x.lsr/"}, false},
    };
    for (const auto& c : casi) {
        Prepara(c.voci);
        // The failure text is the row's first entry, so voci must not be empty.
        EXPECT_EQ(ControlloEsistenzaFile(radice()), c.presente) << *c.voci.begin();
    }
}

}  // namespace
}  // namespace cadrix::test
