// SPDX-License-Identifier: GPL-3.0-or-later
// A second program that tries to take a serial port the way the tool does. Exit code 0:
// it could open the port (and closed it again); 3: the open was refused; 2: usage.
#include <cstdio>

#include "link/posix_serial.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: port_open_check PORT\n");
        return 2;
    }
    PosixSerial serial;
    const auto port = serial.SerialOpen(argv[1], kControllerLine);
    if (port == 0) return 3;
    serial.SerialClose(port);
    return 0;
}
