// The ECU's calibration memory: its bytes by address, each 16-bit word with
// its high byte at the even address (the way the ECU holds it). Replies carry
// words the other way round, low byte first: the services swap them.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <utility>

namespace cadrix::ecusim {

class Memory {
public:
    explicit Memory(uint32_t base = 0xE0000, int size = 0x20000) : base_(base), bytes_(size, '\0') {}

    uint32_t base() const { return base_; }
    int size() const { return int(bytes_.size()); }
    bool contains(uint32_t address, int length) const {
        return length >= 0 && address >= base_ && uint64_t(address - base_) + uint64_t(length) <= uint64_t(bytes_.size());
    }
    QByteArray read(uint32_t address, int length) const {
        return contains(address, length) ? bytes_.mid(address - base_, length) : QByteArray();
    }
    bool write(uint32_t address, const QByteArray& bytes) {
        if (!contains(address, int(bytes.size()))) return false;
        bytes_.replace(address - base_, bytes.size(), bytes);
        return true;
    }
    // The word at an even address: high byte there, low byte after it.
    uint16_t word(uint32_t address) const {
        QByteArray b = read(address, 2);
        return b.size() == 2 ? uint16_t(uint8_t(b[0]) << 8 | uint8_t(b[1])) : 0;
    }
    bool setWord(uint32_t address, uint16_t value) {
        QByteArray b(2, '\0');
        b[0] = char(value >> 8);
        b[1] = char(value & 0xFF);
        return write(address, b);
    }
    // `words` words from `address` as a reply carries them: low byte first.
    QByteArray readWordsLowFirst(uint32_t address, int words) const {
        QByteArray b = read(address, 2 * words);
        for (qsizetype i = 0; i + 1 < b.size(); i += 2) std::swap(b[i], b[i + 1]);
        return b;
    }

private:
    uint32_t base_;
    QByteArray bytes_;
};

// Word n (1-based) of the calibration area 0xE0000-0xE1F3F that the
// executable starts with: a running pattern with the edge words in it
// (0xFFFF, 0x8000, 0x7FFF, 0x8001, the tester's and the ECU's address pair
// 0x91 0xF1 both ways) at ordinary records and at the unsigned ones 481-492.
uint16_t SampleWord(int n);
void FillSample(Memory& memory);

}  // namespace cadrix::ecusim
