// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Why a port could not be opened, found out after the open failed: whose group the device
// is in and whether the user is, which program holds it, and whether a USB serial adapter
// is plugged in whose tty never came (brltty and ModemManager are the usual takers). The
// result is data; port_diagnosis_text.h puts it into words for both front ends.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "link/serial_discovery.h"
#include "link/serial_facility.h"

// Who asks: the user, the groups this login has, and the groups the account has in the
// group database (joined since the login, they are not in the login's yet).
struct Account {
    std::string user;
    std::vector<unsigned> loginGroups;                   // getgroups() and the effective group
    std::vector<unsigned> accountGroups;                 // what getgrouplist() gives for the user
    std::function<std::string(unsigned gid)> groupName;  // the number as text if unknown
    std::function<std::string(unsigned uid)> userName;
    unsigned pid = 0;  // this process, which never counts as a holder

    static Account Current();
};

struct ProcessInfo {
    unsigned pid = 0;
    std::string name;    // /proc/PID/comm
    bool locks = false;  // holds the device's lock (flock), not only a descriptor
};

enum class PortCause {
    Unknown,            // nothing to add to the open error
    JoinGroup,          // no permission; the device's group may open it, the user is not in it
    LoginAgain,         // no permission; the account is in the group, this login not yet
    OwnerOnly,          // no permission; only the device's owner may open it
    HeldBy,             // busy; holders names the programs
    HeldByUnseen,       // busy; /proc shows this user no program that has it open
    AdapterWithoutTty,  // missing; a USB serial adapter is plugged in but has no tty
    OtherPortsPresent,  // missing; other serial adapters are there (presentPorts)
    NoAdapter,          // missing; no USB serial adapter to be seen
};

struct PortDiagnosis {
    PortCause cause = PortCause::Unknown;
    std::string device;  // the device path the name leads to, links resolved (/dev/ttyUSB0)
    std::string user;
    std::string group;                 // the device's group
    std::string owner;                 // the device's owner
    std::vector<ProcessInfo> holders;  // its lock's holders, or else all that have it open
    std::vector<AdapterWithoutTty> adaptersWithoutTty;
    bool brlttyRuns = false;
    bool modemManagerRuns = false;
    std::vector<std::string> presentPorts;  // /dev/ttyUSB* and /dev/ttyACM* that exist
    // Beside each of them, the adapter as far as it names itself (none where sysfs shows
    // nothing).
    std::vector<std::optional<UsbAdapter>> presentAdapters;
};

// Looks into /dev, /sys and /proc for the cause of a failed open of portName (as the port
// field or -p gave it). Kinds other than Permission, Busy and Missing give Unknown.
PortDiagnosis DiagnosePort(const std::string& portName, const Failure& error,
                           const SystemRoots& roots, const Account& account);
// The same on this machine, for this user.
PortDiagnosis DiagnosePort(const std::string& portName, const Failure& error);

// The programs that hold the device's lock (/proc/locks), or where none does, those whose
// descriptors lead to it; device is the path as the program sees it (/dev/ttyUSB0), and
// the process pid never counts.
std::vector<ProcessInfo> ProcessesHolding(const SystemRoots& roots, const std::string& device,
                                          unsigned ownPid);
// Whether a process of this name (/proc/PID/comm) runs.
bool ProcessRuns(const SystemRoots& roots, const std::string& name);

// USB serial adapters without a tty, with whether brltty and ModemManager run: cause
// AdapterWithoutTty, or Unknown when every adapter has its tty. For a listing of the ports,
// where no open failed.
PortDiagnosis DiagnoseAdaptersWithoutTty(const SystemRoots& roots);
