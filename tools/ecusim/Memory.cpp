/*
 * Fills the calibration memory with a repeatable pattern, so that a word read back can be checked
 * against its number alone.
 */
#include "ecusim/Memory.h"

namespace cadrix::ecusim {

uint16_t SampleWord(int n) {
    switch (n) {
    case 3: return uint16_t('E' << 8 | 'C');  // calibration name "ECUSIM CAL01"
    case 4: return uint16_t('U' << 8 | 'S');
    case 5: return uint16_t('I' << 8 | 'M');
    case 6: return uint16_t(' ' << 8 | 'C');
    case 7: return uint16_t('A' << 8 | 'L');
    case 8: return uint16_t('0' << 8 | '1');
    case 200: return 0xFFFF;
    case 201: return 0x8000;
    case 202: return 0x7FFF;
    case 203: return 0x8001;
    case 204: return 0x91F1;
    case 205: return 0xF191;
    case 481: return 0x8000;
    case 485: return 0xFFFF;
    case 490: return 0xFFFF;
    case 4000: return 0xFFFF;
    // Word 1 gives 0x9E37 + 0x1234 = 0xB06B; the mask keeps the low 16 bits as the product grows.
    default: return uint16_t((n * 0x9E37u + 0x1234u) & 0xFFFF);
    }
}

void FillSample(Memory& memory) {
    for (int n = 1; n <= 4000; ++n) memory.setWord(0xE0000 + 2 * uint32_t(n - 1), SampleWord(n));
}

}  // namespace cadrix::ecusim
