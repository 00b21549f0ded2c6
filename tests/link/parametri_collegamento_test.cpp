/*
 * Checks how the link parameters are read from section 5_BAUD of an ini file in the fixture's
 * program folder. A test writes the section with file(), read() loads it into a new record, and
 * the fields are compared with the expected values or, as a group, by expectDefaults(). The rule
 * behind most cases is that a missing, malformed or out-of-range key gives that key's default and
 * leaves the others alone. A missing file is created with the defaults, while an existing one is
 * left as it is.
 */
#include "link/ParametriCollegamento.h"

#include "base/Stato.h"
#include "link/Stato.h"
#include "support/base/ProgramFolder.h"

#include <gtest/gtest.h>

using namespace cadrix;

namespace {

class ParametriCollegamentoTest : public test::ProgramFolderTest {
protected:
    RecordParametriCollegamento read(bool conRitardo = true, float before = 9) {
        RecordParametriCollegamento p;
        // The pause is preset to a value other than its default 0, which shows whether the reader
        // wrote it or left it alone.
        p.MsgSuccessivi = before;
        LeggoParametriCollegamento(p, conRitardo);
        return p;
    }
    void file(const QByteArray& keys) { folder.write(NomeIniCollegamento, "[5_BAUD]\r\n" + keys); }
};

// MsgSuccessivi is not compared here because its value depends on conRitardo and on what the
// record held before; the tests check it separately.
void expectDefaults(const RecordParametriCollegamento& p) {
    EXPECT_EQ(p.Code_adresse, 0x91);
    EXPECT_EQ(p.Synchro, 0x55);
    EXPECT_EQ(p.Tempo_Synchro, 250);
    EXPECT_EQ(p.MotClef_1, 0xE9);
    EXPECT_EQ(p.Tempo_MotClef1, 60);
    EXPECT_EQ(p.MotClef_2, 0x8F);
    EXPECT_EQ(p.Tempo_MotClef2, 60);
    EXPECT_EQ(p.Tempo_MotClef2Neg, 300);
    EXPECT_EQ(p.Tempo_CodeAdresseNeg, 250);
    EXPECT_EQ(p.Distanza_TP, 500);
    EXPECT_EQ(p.Tempo_TP, 400);
    EXPECT_EQ(p.Tipo_Agg, 1);
    EXPECT_EQ(p.TempoAcqDati, 150);
}

}  // namespace

TEST_F(ParametriCollegamentoTest, MissingFileIsWrittenWithTheDefaults) {
    const auto p = read();
    expectDefaults(p);
    EXPECT_EQ(p.MsgSuccessivi, 0);
    // The file name is spelled out here, so a change of the constant would be noticed. Address,
    // synchro and key bytes are stored in hexadecimal without a prefix, 0x91 as 91, and the other
    // numbers in decimal.
    EXPECT_EQ(folder.read("PARAM5B.INI"),
              "[5_BAUD]\r\nCode_adresse=91\r\nSynchro=55\r\nTempo_Synchro=250\r\nMotClef_1=E9\r\n"
              "Tempo_MotClef1=60\r\nMotClef_2=8F\r\nTempo_MotClef2=60\r\nTempo_MotClef2Neg=300\r\n"
              "Tempo_CodeAdresseNeg=250\r\nDistanza_TP=500\r\nTempo_TP=400\r\nTipo_Agg=1\r\n"
              "MsgSuccessivi=0\r\nTempoAcqDati=150\r\n");
}

TEST_F(ParametriCollegamentoTest, PartialFileIsReadNotCompleted) {
    file("Distanza_TP=1000\r\n");
    auto p = read();
    EXPECT_EQ(p.Distanza_TP, 1000);
    // The one key in the file has been checked, so it is set back to its default to let the common
    // comparison cover the rest.
    p.Distanza_TP = 500;
    expectDefaults(p);
    EXPECT_EQ(folder.read(NomeIniCollegamento), "[5_BAUD]\r\nDistanza_TP=1000\r\n");
}

TEST_F(ParametriCollegamentoTest, ValuesOutOfRangeReadAsTheDefault) {
    // Distanza_TP, Tempo_TP and TempoAcqDati must be at least 1, while the other times may be 0;
    // the upper limit is 32767. Text after the digits spoils the number, so 250abc is not read as
    // 250. Tipo_Agg is different: any number other than 1 reads as 0, and only text that is no
    // number gives the default 1.
    const struct {
        const char* line;
        int16_t RecordParametriCollegamento::*field;
        int16_t expected;
    } times[] = {
        {"Distanza_TP=0", &RecordParametriCollegamento::Distanza_TP, 500},  // divides by it
        {"Distanza_TP=-5", &RecordParametriCollegamento::Distanza_TP, 500},
        {"Distanza_TP=40000", &RecordParametriCollegamento::Distanza_TP, 500},
        {"Distanza_TP=250abc", &RecordParametriCollegamento::Distanza_TP, 500},
        {"Distanza_TP=1", &RecordParametriCollegamento::Distanza_TP, 1},
        {"Tempo_TP=0", &RecordParametriCollegamento::Tempo_TP, 400},
        {"TempoAcqDati=0", &RecordParametriCollegamento::TempoAcqDati, 150},
        {"TempoAcqDati=", &RecordParametriCollegamento::TempoAcqDati, 150},
        {"Tempo_Synchro=0", &RecordParametriCollegamento::Tempo_Synchro, 0},
        {"Tempo_Synchro=x", &RecordParametriCollegamento::Tempo_Synchro, 250},
        {"Tempo_MotClef2Neg=32767", &RecordParametriCollegamento::Tempo_MotClef2Neg, 32767},
        {"Tempo_MotClef2Neg=60000", &RecordParametriCollegamento::Tempo_MotClef2Neg, 300},
        {"Tempo_TP=1e9", &RecordParametriCollegamento::Tempo_TP, 400},
        {"Tipo_Agg=2", &RecordParametriCollegamento::Tipo_Agg, 0},
        {"Tipo_Agg=0", &RecordParametriCollegamento::Tipo_Agg, 0},
        {"Tipo_Agg=1", &RecordParametriCollegamento::Tipo_Agg, 1},
        {"Tipo_Agg=fast", &RecordParametriCollegamento::Tipo_Agg, 1},
    };
    for (const auto& c : times) {
        file(QByteArray(c.line) + "\r\n");
        EXPECT_EQ(read().*c.field, c.expected) << c.line;
    }
    // Bytes are read as hexadecimal in either case, with one digit or two: 1 is 0x01 and ff is
    // 0xFF. 100 exceeds a byte, and G1, a sign or an empty value is no byte at all, so each gives
    // 0x91.
    const struct {
        const char* line;
        uint8_t expected;
    } bytes[] = {{"Code_adresse=1", 0x01}, {"Code_adresse=ff", 0xFF}, {"Code_adresse=", 0x91},
                 {"Code_adresse=100", 0x91}, {"Code_adresse=G1", 0x91}, {"Code_adresse=-1", 0x91}};
    for (const auto& c : bytes) {
        file(QByteArray(c.line) + "\r\n");
        EXPECT_EQ(read().Code_adresse, c.expected) << c.line;
    }
}

TEST_F(ParametriCollegamentoTest, PauseBetweenRequests) {
    // The file holds milliseconds and the record seconds: 20 becomes 0.02, and 2.5 shows that
    // fractions are kept. Negative values and text read as 0, meaning no pause.
    const struct {
        const char* line;
        float seconds;
    } cases[] = {{"MsgSuccessivi=20", 0.02f}, {"MsgSuccessivi=abc", 0}, {"MsgSuccessivi=", 0},
                 {"MsgSuccessivi=-50", 0}, {"MsgSuccessivi=2.5", 0.0025f},
                 // At most 5 s: a longer pause reads as the missing key.
                 {"MsgSuccessivi=5000", 5}, {"MsgSuccessivi=5001", 0}, {"MsgSuccessivi=60000", 0},
                 {"MsgSuccessivi=1e9", 0}, {"MsgSuccessivi=1E+300", 0}};
    for (const auto& c : cases) {
        file(QByteArray(c.line) + "\r\n");
        EXPECT_FLOAT_EQ(read(true).MsgSuccessivi, c.seconds) << c.line;
        EXPECT_FLOAT_EQ(read(false, 7).MsgSuccessivi, 7) << c.line;  // not read without conRitardo
    }
}
