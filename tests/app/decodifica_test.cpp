// Garbled live records on every page that reads one, through the pages' own
// record decoders (the decoders below the pages: tests/livedata).
#include "support/app/BancoLive.h"

#include "base/Conversioni.h"
#include "base/Lingua.h"
#include "link/Codici.h"
#include "link/Gestori.h"
#include "link/Principale.h"
#include "link/Registro.h"
#include "link/Risposta.h"
#include "link/Stato.h"
#include "obd/Stato.h"
#include "pages/livedata/Registrazione.h"
#include "platform/forms/Timer.h"

#include <QRandomGenerator>

namespace cadrix::test {
namespace {

class Decodifica : public BancoLive {
protected:
    void SetUp() override {
        ListaFinestra();
        PaginaAttiva = IdPagina::VisualDati;  // the live-data window, which registers the shared record decoder
        CampioniPerSecondo = 6;
    }
    void Ricevo(const QByteArray& r) { DecodificoRispostaDatiLive(Risposta(r)); }
};

// Garbled replies and hand-edited lists: what the decoders write stays in its
// table. A record fills only the cells of its page (the list's entries before
// the list's end, or the page's fixed layout) and no OBD cell; positions
// point at entries that hold their channel; chart points go to positions
// 1..10 and only a chartable channel's slot gets a value; a sample goes to
// the next slot of the recording buffer with the stored entries' cells alone.
TEST_F(Decodifica, RandomRecordsAndListsStayInsideTheirTables) {
    QRandomGenerator g(16);
    const uint8_t lids[] = {0x20, 0x37, 0xA1, 0xA3, 0xA4, 0xA6, 0xA8, 0xA9, 0xC7};
    using enum IdPagina;
    const IdPagina pagine[] = {Menu,        VisualDati, TranRil,  Serbatoio, Memorf, T_Impianto, T_MAP,
                               T_PressBenz, T_Giri,     T_Lambda, T_TPS,     ImpReg, ModiLight};
    constexpr double kNessunValore = PuntoBuffer{}.Valore;
    int celle = 0, punti = 0, campioni = 0;  // what the records reached
    for (int giro = 0; giro < 3000; ++giro) {
        SCOPED_TRACE(giro);
        for (int k = 0; k < 53; ++k) {
            const int scelta = g.bounded(10);
            ListaCanali[size_t(k)].Canale = scelta == 0 ? int16_t(-1)
                                            : scelta == 1 ? int16_t(g.bounded(-5, 300))
                                                          : int16_t(g.bounded(0, 53));
            ListaCanali[size_t(k)].Memorizzato = int16_t(g.bounded(2));
        }
        ImpostoPosizioniCanali();
        for (auto& p : TabellaProfili) p.CanaleProfilo = int16_t(g.bounded(-3, 160));
        PaginaAttiva = pagine[g.bounded(int(std::size(pagine)))];
        RichiestaCommutazione = int16_t(g.bounded(-1, 2));
        CampioniPerSecondo = int16_t(g.bounded(1, 11));
        QByteArray r = H("61");
        r += char(lids[g.bounded(int(sizeof lids))]);
        const int n = g.bounded(0, 80);
        for (int i = 0; i < n; ++i) r += char(g.bounded(256));

        // Blank tables, so that what this record writes shows.
        TabellaValoriCanali[0] = {};
        BufferGrafici = {};
        const int16_t ultimo = UltimoCampione;
        const int16_t prossimo = ultimo < -1 || ultimo >= kCampioniBuffer - 1 ? 0 : int16_t(ultimo + 1);
        BufferCampioni[size_t(prossimo)] = {};

        Ricevo(r);
        DecodificoStatoCentralina(Risposta(H("61") + char(g.bounded(2) ? 0xA7 : 0xCE) + r.mid(2)), 5);

        int fine = 0;  // the list ends at its first entry without a channel
        while (fine < 53 && ListaCanali[size_t(fine)].Canale >= 0) ++fine;
        for (int c = 0; c < kCanaliRecord; ++c) {
            const int p = PosizioneCanale[size_t(c)];
            if (p == -1) continue;
            ASSERT_TRUE(p >= 0 && p < 53) << "channel " << c << " at " << p;
            ASSERT_EQ(ListaCanali[size_t(p)].Canale, c) << "position " << p;
        }
        // The cells the record may fill: the list's entries on the pages that
        // walk the list, the fixed layout of the other pages' records.
        const uint8_t lid = uint8_t(r[1]);
        const IdPagina pg = PaginaAttiva;
        // The live-data window and the pages over it.
        const bool finestra = pg == VisualDati || pg == Memorf || pg == ImpReg;
        int da = 0, a = 0;  // cells [da, a)
        // The transients record 0xA3 walks the list too.
        if ((lid == 0xA1 && (finestra || pg == T_Lambda)) || (lid == 0x37 && pg == Serbatoio) ||
            (lid == 0xA3 && pg == TranRil))
            a = fine;
        else if (lid == 0xA4 && pg == T_Giri)
            a = 11;
        else if (lid == 0xA6 && pg == T_Impianto)
            da = 2, a = 7;
        else if (lid == 0xC7 && (pg == T_MAP || pg == T_PressBenz))
            a = 3;
        const RecordValoriCanali& cur = TabellaValoriCanali[0];
        for (int k = 0; k < kCanaliRecord; ++k) {
            if (cur.Cella[size_t(k)] == kCellaVuota) continue;
            ASSERT_TRUE(k >= da && k < a) << "record " << r.toHex().left(4).toStdString() << " on page " << NumeroPagina(pg)
                                          << " filled cell " << k << " of [" << da << ", " << a << ")";
            ++celle;
        }
        for (const QString& c : cur.CellaOBD) ASSERT_EQ(c, kCellaVuota);

        ASSERT_TRUE(IndiceBufferGrafico == -1 || (IndiceBufferGrafico >= 1 && IndiceBufferGrafico < kPuntiBlocco))
            << IndiceBufferGrafico;
        for (int k = 0; k < kProfiliGrafico; ++k) {
            const int16_t c = TabellaProfili[size_t(k)].CanaleProfilo;
            const bool grafico = (c >= 0 && c < kCanaliRecord) || (c >= 100 && c < 100 + kCelleOBD);
            const auto& slot = BufferGrafici[size_t(k)];
            ASSERT_EQ(slot[0].Tempo, 0) << "slot " << k;  // position 0 keeps the gap
            ASSERT_EQ(slot[0].Valore, kNessunValore) << "slot " << k;
            for (const PuntoBuffer& pt : slot) {
                if (pt.Valore == kNessunValore) continue;
                ASSERT_TRUE(grafico) << "slot " << k << " of channel " << c << " got " << pt.Valore;
                ++punti;
            }
        }

        ASSERT_TRUE(UltimoCampione >= -1 && UltimoCampione < kCampioniBuffer) << UltimoCampione;
        if (UltimoCampione != ultimo) {
            ASSERT_EQ(UltimoCampione, prossimo);
            int memorizzate = 0;
            for (int k = 0; k < fine; ++k) memorizzate += ListaCanali[size_t(k)].Memorizzato == 1;
            const RecordValoriCanali& s = BufferCampioni[size_t(UltimoCampione)];
            for (int j = memorizzate; j < kCanaliRecord; ++j) ASSERT_EQ(s.Cella[size_t(j)], kCellaVuota) << "cell " << j;
            ++campioni;
        }
    }
    // The garbled records reached every table.
    EXPECT_GT(celle, 0);
    EXPECT_GT(punti, 0);
    EXPECT_GT(campioni, 0);
}

}  // namespace
}  // namespace cadrix::test
