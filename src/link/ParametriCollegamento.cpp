/*
 * Fills the caller's link record from one INI section, falling back key by key on a built-in
 * default when a text cannot be used. A single table pairs each key with its default text, and
 * serves both to write a missing file and to replace a bad value in memory. Bytes are parsed as
 * hexadecimal, times as decimal milliseconds, and the pause ends up in seconds.
 */
#include "link/ParametriCollegamento.h"

#include "base/File.h"
#include "base/Ini.h"
#include "link/Stato.h"
#include "platform/basic/Basic.h"

#include <algorithm>
#include <optional>

namespace cadrix {
namespace {

const QString kSezione5Baud = QStringLiteral("5_BAUD");

struct Chiave {
    const char* nome;
    const char* predefinito;
};

// The readers below pick entries by position, such as 12 for MsgSuccessivi, so a key inserted or
// moved here shifts the indexes they use.
constexpr Chiave kChiavi[] = {
    {"Code_adresse", "91"},       {"Synchro", "55"},           {"Tempo_Synchro", "250"},
    {"MotClef_1", "E9"},          {"Tempo_MotClef1", "60"},    {"MotClef_2", "8F"},
    {"Tempo_MotClef2", "60"},     {"Tempo_MotClef2Neg", "300"}, {"Tempo_CodeAdresseNeg", "250"},
    {"Distanza_TP", "500"},       {"Tempo_TP", "400"},         {"Tipo_Agg", "1"},
    {"MsgSuccessivi", "0"},       {"TempoAcqDati", "150"},
};

// Takes at most two characters after trimming: "8F" gives 143, while "0x8F" is refused for its
// length.
std::optional<int> esadecimale(const QString& t) {
    const QString s = t.trimmed();
    if (s.isEmpty() || s.size() > 2) return std::nullopt;
    bool ok = false;
    const int v = s.toInt(&ok, 16);
    if (!ok || v < 0 || v > 0xFF) return std::nullopt;
    return v;
}

std::optional<int> intero(const QString& t, int minimo, int massimo) {
    bool ok = false;
    const int v = t.trimmed().toInt(&ok, 10);
    if (!ok || v < minimo || v > massimo) return std::nullopt;
    return v;
}

QString leggo(const QString& file, const char* chiave, const char* predefinito) {
    return LeggoIni(file, kSezione5Baud, QLatin1String(chiave), QLatin1String(predefinito));
}

uint8_t byteChiave(const QString& file, const Chiave& c) {
    auto v = esadecimale(leggo(file, c.nome, c.predefinito));
    // The default is dereferenced unchecked, so it has to be valid hexadecimal of one or two
    // digits.
    return static_cast<uint8_t>(v ? *v : *esadecimale(QLatin1String(c.predefinito)));
}

int16_t tempoChiave(const QString& file, const Chiave& c, int minimo) {
    // The bound works out as min(60000, 32767) = 32767, which keeps the cast to int16_t lossless;
    // a text of 40000 gives the default.
    auto v = intero(leggo(file, c.nome, c.predefinito), minimo, std::min(kMassimoTempoMs, 32767));
    return static_cast<int16_t>(v ? *v : QByteArray(c.predefinito).toInt());
}

// Milliseconds of a pause text: a number from 0 to the bound, else nothing.
std::optional<double> pausaMs(const QString& t) {
    if (!basic::IsNumeric(t)) return std::nullopt;
    // Val takes only the point as decimal sign, so a comma is turned into one first.
    const double ms = basic::Val(QString(t).replace(',', '.'));
    if (!(ms >= 0 && ms <= kMassimoMsgSuccessiviMs)) return std::nullopt;
    return ms;
}

}  // namespace

std::optional<float> LeggoPausaMessaggi(const QString& predefinito) {
    const QString t = LeggoIni(IniCollegamento(), kSezione5Baud, QLatin1String(kChiavi[12].nome), predefinito);
    if (!basic::IsNumeric(t)) return std::nullopt;
    // A number out of range is as a missing key: the default applies.
    std::optional<double> ms = pausaMs(t);
    if (!ms) ms = pausaMs(predefinito);
    // A text of 250 gives 0.25 s; when the default is out of range as well, the pause is 0.
    return static_cast<float>(ms.value_or(0) / 1000);
}

void LeggoParametriCollegamento(RecordParametriCollegamento& p, bool conRitardo) {
    const QString file = IniCollegamento();
    // An existing file is left as it is, even when keys are absent from it.
    if (!VerificoEsistenzaFile(file, kSoloFile))
        for (const Chiave& c : kChiavi)
            ScrivoIni(file, kSezione5Baud, QLatin1String(c.nome), QLatin1String(c.predefinito));

    p.Code_adresse = byteChiave(file, kChiavi[0]);
    p.Synchro = byteChiave(file, kChiavi[1]);
    p.Tempo_Synchro = tempoChiave(file, kChiavi[2], 0);
    p.MotClef_1 = byteChiave(file, kChiavi[3]);
    p.Tempo_MotClef1 = tempoChiave(file, kChiavi[4], 0);
    p.MotClef_2 = byteChiave(file, kChiavi[5]);
    p.Tempo_MotClef2 = tempoChiave(file, kChiavi[6], 0);
    p.Tempo_MotClef2Neg = tempoChiave(file, kChiavi[7], 0);
    p.Tempo_CodeAdresseNeg = tempoChiave(file, kChiavi[8], 0);
    p.Distanza_TP = tempoChiave(file, kChiavi[9], 1);  // divisor and timer interval
    p.Tempo_TP = tempoChiave(file, kChiavi[10], 1);    // timer interval

    // Tipo_Agg: 0 or 1; any other number means the 5-baud initialisation.
    const QString tipo = leggo(file, kChiavi[11].nome, kChiavi[11].predefinito);
    // The number 2 gives 0, but a text that is no whole number, or one outside 16 bits, gives 1.
    if (auto v = intero(tipo, -32768, 32767)) p.Tipo_Agg = (*v == 1) ? 1 : 0;
    else p.Tipo_Agg = 1;

    if (conRitardo) {
        // The zero stays when the text is not a number; without conRitardo the field keeps its
        // earlier value.
        p.MsgSuccessivi = 0;
        if (auto s = LeggoPausaMessaggi(QLatin1String(kChiavi[12].predefinito))) p.MsgSuccessivi = *s;
    }

    p.TempoAcqDati = tempoChiave(file, kChiavi[13], 1);  // timer interval
}

}  // namespace cadrix
