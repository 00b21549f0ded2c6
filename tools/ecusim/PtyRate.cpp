// Kept apart: the kernel's termios2 header clashes with <termios.h>.
#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <cstdint>

extern "C" int ioctl(int fd, unsigned long request, ...);

namespace cadrix::ecusim {

int32_t PtyRate(int masterFd) {
    // On the master side the pty's settings are those its tester set.
    termios2 t{};
    if (ioctl(masterFd, TCGETS2, &t) != 0) return 0;
    return int32_t(t.c_ospeed);
}

}  // namespace cadrix::ecusim
