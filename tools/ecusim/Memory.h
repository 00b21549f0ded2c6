// The ECU's calibration memory: bytes from a base address, words stored least
// significant byte first.
#pragma once

#include <QByteArray>
#include <cstdint>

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
    uint16_t word(uint32_t address) const {
        QByteArray b = read(address, 2);
        return b.size() == 2 ? uint16_t(uint8_t(b[0]) | uint8_t(b[1]) << 8) : 0;
    }
    bool setWord(uint32_t address, uint16_t value) {
        QByteArray b(2, '\0');
        b[0] = char(value & 0xFF);
        b[1] = char(value >> 8);
        return write(address, b);
    }

private:
    uint32_t base_;
    QByteArray bytes_;
};

}  // namespace cadrix::ecusim
