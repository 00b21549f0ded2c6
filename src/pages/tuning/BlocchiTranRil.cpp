/*
 * Turns the ECU's block replies into values of the transients page's model. Each decoder walks its
 * reply with one LettoreBlocco, taking the fields in their order in the reply, converts each raw
 * number to the page's unit and hands it to Passata. The stores wait in the reader until Applico,
 * the last step of each decoder that uses one, so moving a read shifts every field after it. The
 * breakpoint decoder goes another way: it relies on DecodificoPuntiB4 and then derives the
 * centres.
 */
#include "pages/tuning/BlocchiTranRil.h"

#include "base/Conversioni.h"
#include "base/Stato.h"
#include "calibration/BlocchiImpianto.h"
#include "calibration/LettoreBlocco.h"
#include "calibration/LimitiGiriMAP.h"
#include "calibration/Riletture.h"
#include "calibration/Stato.h"
#include "pages/tuning/ModelloTranRil.h"

namespace cadrix {

namespace {

// The copies of one pass.
void Passata(LettoreBlocco& l, RecordParametroLimiti& r, double v, bool prima) {
    // The store runs later, after the rest of the reply has been read: the value and the pass are
    // therefore copied, while the record is held by reference and must outlive the reader.
    l.Dopo([&r, v, prima] {
        if (prima) {
            r.Valore = v;
            r.ValoreConfermato = v;
        } else {
            r.ValoreLetto = v;
            r.CondizioneSalvata = v;
        }
    });
}

}  // namespace

bool DecodificoBloccoC9(const Risposta& r, bool prima) {
    LettoreBlocco l(r);
    // These three bytes go to Metto without the pass, so they are handled alike on both passes.
    for (RecordParametroTaratura* x : {&SorgenteGiriTranRil, &ConfigurazioneImpiantoTranRil, &ConfigurazioneSensoriTranRil})
        l.Metto(*x, l.Grezzo(1));
    for (size_t i = 0; i < ParametriRitorno.size(); ++i) {
        RecordParametroLimiti& x = ParametriRitorno[i];
        // The third field alone is unsigned and in fifths: a raw 52 gives 10.4. The first eight
        // are then rounded to their own format, later ones kept as they come.
        const double v = i == 2 ? l.Grezzo(x.NumByte) / 5 : l.ConSegno(x.NumByte);
        Passata(l, x, i < 8 ? RiletturaFormato(v, x.Formato) : v, prima);
    }
    return l.Applico();
}

bool DecodificoBloccoD7(const Risposta& r, bool prima) {
    LettoreBlocco l(r);
    auto& f = ParametriFreddo;
    Passata(l, f[0], Arrotondo(ConvertoBase1024InPercentuale(l.ConSegno(f[0].NumByte)), 1), prima);
    Passata(l, f[1], Arrotondo(ConvertoGrezzoInTemperatura(l.Grezzo(f[1].NumByte)), 0), prima);
    Passata(l, f[2], Arrotondo(ConvertoGrezzoInTemperatura(l.Grezzo(f[2].NumByte)), 1), prima);
    for (size_t i = 3; i < 6; ++i) Passata(l, f[i], Arrotondo(l.ConSegno(f[i].NumByte), 0), prima);
    return l.Applico();
}

bool DecodificoBloccoD8(const Risposta& r, bool prima) {
    LettoreBlocco l(r);
    auto& t = ParametriTransitori;
    for (size_t i = 0; i < 6; ++i) Passata(l, t[i], Arrotondo(l.ConSegno(2), 0), prima);
    // The one-byte flag comes before the two bytes of t[6] in the reply, hence the index order.
    // Any flag other than 1 counts as 0.
    Passata(l, t[7], l.Grezzo(1) == 1 ? 1 : 0, prima);
    const double fine = l.ConSegno(2);
    // A raw zero is replaced by 8000, so the page never holds 0 here.
    Passata(l, t[6], Arrotondo(fine == 0 ? 8000 : fine, 0), prima);
    return l.Applico();
}

bool DecodificoBloccoDBTranRil(const Risposta& r, bool prima) {
    LettoreBlocco l(r);
    for (RecordParametroLimiti& x : CurvaCorrezioneOL)
        Passata(l, x, Arrotondo(l.ConSegno(x.NumByte) * 100 / 1024, 0), prima);
    // The mask undoes the sign extension: a byte 0xFF read as -1 becomes 255 again. Bits 0 and 1
    // then feed two records of their own, so 2 gives AbilitazioneOL 0 and CorrezioneTAria 1.
    const int opzioni = static_cast<int>(l.ConSegno(OpzioniOL.NumByte)) & 0xFF;
    l.Dopo([opzioni] { OpzioniOL.Valore = opzioni; });
    Passata(l, AbilitazioneOL, opzioni & 1, prima);
    Passata(l, CorrezioneTAria, (opzioni >> 1) & 1, prima);
    Passata(l, PercentualeOL, Arrotondo(l.ConSegno(PercentualeOL.NumByte) * 100 / 1024, 0), prima);
    return l.Applico();
}

bool DecodificoBloccoD1(const Risposta& r, bool prima) {
    LettoreBlocco l(r);
    auto& a = ParametriAnticipi;
    // Field 1 lies after the other three, beyond two bytes that are skipped.
    for (size_t i : {0u, 2u, 3u}) Passata(l, a[i], l.Grezzo(a[i].NumByte), prima);
    l.Salto(2);
    Passata(l, a[1], l.Grezzo(a[1].NumByte), prima);
    return l.Applico();
}

bool DecodificoBloccoD2(const Risposta& r, bool prima) {
    LettoreBlocco l(r);
    for (RecordParametroLimiti& x : VettoriAnticipi.Giri) Passata(l, x, Arrotondo(l.Grezzo(x.NumByte), 0), prima);
    for (RecordParametroLimiti& x : VettoriAnticipi.MAP) Passata(l, x, Arrotondo(l.Grezzo(x.NumByte), 0), prima);
    return l.Applico();
}

bool DecodificoRigaAnticipi(const Risposta& r, int riga, bool prima) {
    if (riga < 0 || riga >= int(MappaAnticipi.size())) return false;
    LettoreBlocco l(r);
    l.Salto(1);  // the row byte
    for (RecordParametroLimiti& x : MappaAnticipi[size_t(riga)])
        Passata(l, x, Arrotondo(l.Grezzo(x.NumByte), 0), prima);
    return l.Applico();
}

bool DecodificoBloccoB4TranRil(const Risposta& r) {
    if (!DecodificoPuntiB4(r)) return false;
    CalcoloCentriLimiti(TabellaPuntiGiri, CentriPuntiGiri, true, true);
    ControlloVettoreCrescente(TabellaPuntiGiri);
    return true;
}

}  // namespace cadrix
