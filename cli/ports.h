// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "ravelta-cli ports": the serial devices of this machine in German, with the adapter behind
// each USB port, and the names a shell completes after -p.
#include <optional>
#include <string>
#include <vector>

#include "link/port_diagnosis.h"
#include "link/serial_discovery.h"

// The listing the command prints: the devices with what sysfs says of each adapter (maker,
// product, serial number, the stable name in /dev/serial/by-id, driver, the latency timer
// of FTDI adapters), where COM1 to COM4 lead, an adapter that has no tty, and how to get
// access to a device this user may not open.
std::vector<std::string> PortsLines(const PortScan& scan, const SystemRoots& roots,
                                    const Account& account);

// "ravelta-cli ports --names": one port name a line, as -p takes it.
std::vector<std::string> PortNameLines(const SystemRoots& roots);

// Where ravelta-cli looks for devices: this machine's /dev, /sys and /proc, or those below
// the folder RAVELTA_SYSTEM_ROOT names (a made-up machine for tests).
SystemRoots CliSystemRoots();

// The port a command takes when -p is left out: the one USB-serial adapter plugged in, by
// its name in /dev/serial/by-id where it has one, said on stderr (not with -q). With none
// or several: one error line ("read: ..."), the listing of "ports" on stderr, and nothing.
std::optional<std::string> OnlyAdapterOrSay(const std::string& command, const std::string& usage,
                                            bool quiet);
