// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/port_diagnosis.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "link/posix_serial.h"

namespace fs = std::filesystem;

namespace {

bool Contains(const std::vector<unsigned>& list, unsigned value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

bool IsNumber(const std::string& s) {
    return !s.empty() && s.size() < 10 &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The processes /proc shows, by number.
std::vector<unsigned> Pids(const SystemRoots& roots) {
    std::vector<unsigned> pids;
    std::error_code error;
    for (fs::directory_iterator it(roots.proc, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (IsNumber(name)) pids.push_back(static_cast<unsigned>(std::stoul(name)));
    }
    std::sort(pids.begin(), pids.end());
    return pids;
}

// The kernel cuts a process's name to 15 characters ("ravelta-emulato"); the program's
// own name, from its command line, is taken where it continues the cut name.
std::string CommandName(const SystemRoots& roots, unsigned pid) {
    const std::string folder = roots.proc + "/" + std::to_string(pid);
    std::ifstream in(folder + "/comm");
    std::string name;
    std::getline(in, name);
    if (name.size() == 15) {
        std::ifstream cmdline(folder + "/cmdline");
        std::string program;
        std::getline(cmdline, program, '\0');
        program = program.substr(program.rfind('/') + 1);
        if (program.rfind(name, 0) == 0) name = program;
    }
    return name;
}

// Whether any descriptor of the process leads to the device. A process of another user
// keeps its descriptors from us: it is not seen here.
bool HasOpen(const SystemRoots& roots, unsigned pid, const std::string& device) {
    std::error_code error;
    const fs::path fds = roots.proc + "/" + std::to_string(pid) + "/fd";
    for (fs::directory_iterator it(fds, error), end; !error && it != end; it.increment(error)) {
        std::error_code linkError;
        const fs::path target = fs::read_symlink(it->path(), linkError);
        if (!linkError && target == device) return true;
    }
    return false;
}

// The processes whose flock is on the device, from /proc/locks, which every user may read:
// "1: FLOCK  ADVISORY  WRITE 4711 00:1a:3 0 EOF" names the pid, the device of the file
// system in hex and the inode.
std::vector<unsigned> LockingPids(const SystemRoots& roots, const std::string& devicePath) {
    struct stat st {};
    if (stat(devicePath.c_str(), &st) != 0) return {};
    char wanted[64];
    std::snprintf(wanted, sizeof wanted, "%02x:%02x:%llu", major(st.st_dev), minor(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    std::vector<unsigned> pids;
    std::ifstream locks(roots.proc + "/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream words(line);
        std::string number, kind, mode, access, pid, file;
        words >> number >> kind;
        // A waiting lock ("1: -> FLOCK ...") holds nothing.
        if (kind != "FLOCK" || !(words >> mode >> access >> pid >> file)) continue;
        if (file == wanted && IsNumber(pid)) pids.push_back(static_cast<unsigned>(std::stoul(pid)));
    }
    return pids;
}

// The ports that are there, each with the adapter behind it where sysfs names one. A device
// file that sysfs shows no tty for was left behind by an adapter that went (a /dev made
// once, as in a container: the open fails with ENXIO or ENODEV), and the one that failed
// to open is not there whatever its file says.
void PresentAdapterPorts(const SystemRoots& roots, PortDiagnosis& d) {
    const PortScan scan = ScanPorts(roots);
    const fs::path ttys = fs::path(roots.sys) / "class" / "tty";
    std::error_code error;
    const bool sysfsShowsTtys = fs::is_directory(ttys, error);
    for (const OfferedPort& port : OfferedPorts(scan)) {
        if (port.device == d.device) continue;
        if (sysfsShowsTtys && !fs::exists(ttys / port.device.substr(5), error)) continue;
        d.presentPorts.push_back(port.device);
        std::optional<UsbAdapter> adapter;
        for (const SerialDevice& device : scan.devices)
            if (device.path == port.device) adapter = device.adapter;
        d.presentAdapters.push_back(adapter);
    }
}

}  // namespace

Account Account::Current() {
    Account account;
    const uid_t uid = getuid();
    const passwd* entry = getpwuid(uid);
    account.user = entry ? entry->pw_name : std::to_string(uid);
    const int count = getgroups(0, nullptr);
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(count, 0)));
    if (count > 0 && getgroups(count, groups.data()) == count)
        account.loginGroups.assign(groups.begin(), groups.end());
    account.loginGroups.push_back(getegid());
    if (entry) {
        int n = 64;
        std::vector<gid_t> all(static_cast<std::size_t>(n));
        if (getgrouplist(entry->pw_name, entry->pw_gid, all.data(), &n) < 0) {
            all.resize(static_cast<std::size_t>(n));
            getgrouplist(entry->pw_name, entry->pw_gid, all.data(), &n);
        }
        all.resize(static_cast<std::size_t>(std::max(n, 0)));
        account.accountGroups.assign(all.begin(), all.end());
    }
    account.groupName = [](unsigned gid) {
        const group* g = getgrgid(gid);
        return g ? std::string(g->gr_name) : std::to_string(gid);
    };
    account.userName = [](unsigned id) {
        const passwd* p = getpwuid(id);
        return p ? std::string(p->pw_name) : std::to_string(id);
    };
    account.pid = static_cast<unsigned>(getpid());
    return account;
}

std::vector<ProcessInfo> ProcessesHolding(const SystemRoots& roots, const std::string& device,
                                          unsigned ownPid) {
    const std::vector<unsigned> locking = LockingPids(roots, InDevRoot(roots, device));
    std::vector<ProcessInfo> holders;
    for (const unsigned pid : locking)
        if (pid != ownPid) holders.push_back({pid, CommandName(roots, pid), true});
    // The lock is what refused us: its holder is the one to name. A process that merely
    // has the device open as well (a pseudo-terminal's other end, a monitor) is not.
    if (!holders.empty()) return holders;
    for (const unsigned pid : Pids(roots)) {
        if (pid == ownPid || Contains(locking, pid)) continue;
        if (HasOpen(roots, pid, device)) holders.push_back({pid, CommandName(roots, pid), false});
    }
    return holders;
}

bool ProcessRuns(const SystemRoots& roots, const std::string& name) {
    for (const unsigned pid : Pids(roots))
        if (CommandName(roots, pid) == name) return true;
    return false;
}

PortDiagnosis DiagnosePort(const std::string& portName, const Failure& error,
                           const SystemRoots& roots, const Account& account) {
    using Kind = FailReason;
    PortDiagnosis d;
    d.user = account.user;
    const std::string path = SerialDevicePath(portName);
    if (path.empty()) return d;
    std::error_code fsError;
    const fs::path resolved = fs::weakly_canonical(InDevRoot(roots, path), fsError);
    d.device = fsError ? path : OutOfDevRoot(roots, resolved.string());

    switch (error.reason) {
        case Kind::Permission: {
            struct stat st {};
            if (stat(InDevRoot(roots, d.device).c_str(), &st) != 0) return d;
            d.group = account.groupName ? account.groupName(st.st_gid) : std::to_string(st.st_gid);
            d.owner = account.userName ? account.userName(st.st_uid) : std::to_string(st.st_uid);
            const bool groupMay = (st.st_mode & S_IRGRP) != 0 && (st.st_mode & S_IWGRP) != 0;
            if (!groupMay)
                d.cause = PortCause::OwnerOnly;
            else if (Contains(account.loginGroups, st.st_gid))
                d.cause = PortCause::Unknown;  // the group has it already; something else refuses
            else if (Contains(account.accountGroups, st.st_gid))
                d.cause = PortCause::LoginAgain;
            else
                d.cause = PortCause::JoinGroup;
            break;
        }
        case Kind::Busy:
            d.holders = ProcessesHolding(roots, d.device, account.pid);
            d.cause = d.holders.empty() ? PortCause::HeldByUnseen : PortCause::HeldBy;
            break;
        case Kind::Missing: {
            const PortDiagnosis adapters = DiagnoseAdaptersWithoutTty(roots);
            d.adaptersWithoutTty = adapters.adaptersWithoutTty;
            d.brlttyRuns = adapters.brlttyRuns;
            d.modemManagerRuns = adapters.modemManagerRuns;
            PresentAdapterPorts(roots, d);
            d.cause = !d.adaptersWithoutTty.empty() ? PortCause::AdapterWithoutTty
                      : !d.presentPorts.empty()     ? PortCause::OtherPortsPresent
                                                    : PortCause::NoAdapter;
            break;
        }
        default:
            break;
    }
    return d;
}

PortDiagnosis DiagnoseAdaptersWithoutTty(const SystemRoots& roots) {
    PortDiagnosis d;
    d.adaptersWithoutTty = AdaptersWithoutTty(roots);
    if (d.adaptersWithoutTty.empty()) return d;
    d.cause = PortCause::AdapterWithoutTty;
    d.brlttyRuns = ProcessRuns(roots, "brltty");
    d.modemManagerRuns = ProcessRuns(roots, "ModemManager");
    return d;
}

PortDiagnosis DiagnosePort(const std::string& portName, const Failure& error) {
    return DiagnosePort(portName, error, SystemRoots{}, Account::Current());
}
