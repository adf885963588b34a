// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A made-up machine in a temporary folder: /dev, /sys and /proc laid out as Linux lays them
// out for USB serial adapters, built-in ports, processes and their locks, so that port
// discovery and diagnosis run on it as on a real system.
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <QTemporaryDir>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "link/serial_discovery.h"

class SystemTree {
  public:
    struct Usb {
        std::string bus = "1-2";  // the USB device's sysfs name
        std::string vendorId = "0403";
        std::string productId = "6001";
        std::string manufacturer = "FTDI";
        std::string product = "FT232R USB UART";
        std::string serial = "A50285BI";
        std::string driver = "ftdi_sio";  // of the interface and, for ttyUSB, the port
        int latencyTimerMs = -1;          // -1: no such attribute
        bool acm = false;                 // a CDC ACM interface (class 02, subclass 02)
    };

    // The other adapter users meet most: a CH340, which names neither maker nor serial.
    static Usb Ch340(const std::string& bus, const std::string& driver) {
        Usb usb;
        usb.bus = bus;
        usb.vendorId = "1a86";
        usb.productId = "7523";
        usb.manufacturer = "";
        usb.product = "USB Serial";
        usb.serial = "";
        usb.driver = driver;
        return usb;
    }

    SystemTree() : roots(SystemRoots::Under(dir.path().toStdString())) {
        for (const std::string& folder :
             {roots.dev, roots.sys + "/class/tty", roots.proc, roots.sys + "/bus/usb/devices"})
            std::filesystem::create_directories(folder);
    }

    // A USB serial adapter with its tty (ttyUSB0 or ttyACM0) and a device file in /dev.
    void AddAdapter(const std::string& tty, const Usb& usb, const std::string& byId = "") {
        const std::string interface = AddUsbDevice(usb);
        const bool acm = tty.rfind("ttyACM", 0) == 0;
        // A USB-serial driver puts a port device between the interface and the tty.
        const std::string port = acm ? interface : interface + "/" + tty;
        if (!acm) {
            Mkdir(port);
            Link("../../../../../../../bus/usb-serial/drivers/" + usb.driver, port + "/driver");
            if (usb.latencyTimerMs >= 0)
                Write(port + "/latency_timer", std::to_string(usb.latencyTimerMs) + "\n");
        }
        const std::string ttyFolder = port + "/tty/" + tty;
        Mkdir(ttyFolder);
        Link(acm ? "../../../" + usb.bus + ":1.0" : "../../../" + tty, ttyFolder + "/device");
        Link("../../devices/" + Relative(ttyFolder), roots.sys + "/class/tty/" + tty);
        Write(roots.dev + "/" + tty, "");
        if (!byId.empty()) {
            std::filesystem::create_directories(roots.dev + "/serial/by-id");
            Link("../../" + tty, roots.dev + "/serial/by-id/" + byId);
        }
    }

    // A USB serial adapter that has no tty: only its USB device and interface.
    void AddAdapterWithoutTty(const Usb& usb) { AddUsbDevice(usb); }

    // A built-in port: its tty in sysfs with the UART type (0: no UART) and its device file.
    void AddBuiltIn(const std::string& tty, int type) {
        const std::string folder = roots.sys + "/devices/pnp0/00:00/tty/" + tty;
        Mkdir(folder);
        Write(folder + "/type", std::to_string(type) + "\n");
        Link("../../devices/pnp0/00:00/tty/" + tty, roots.sys + "/class/tty/" + tty);
        Write(roots.dev + "/" + tty, "");
    }

    // A process with its name and descriptors that lead to these paths ("/dev/ttyUSB0").
    void AddProcess(unsigned pid, const std::string& name,
                    const std::vector<std::string>& open = {}) {
        const std::string folder = roots.proc + "/" + std::to_string(pid);
        Mkdir(folder + "/fd");
        Write(folder + "/comm", name + "\n");
        int fd = 3;
        for (const std::string& path : open) Link(path, folder + "/fd/" + std::to_string(fd++));
    }

    // The process holds the flock of a device of the tree ("/dev/ttyUSB0").
    void AddLock(unsigned pid, const std::string& devPath) {
        struct stat st {};
        stat(InDevRoot(roots, devPath).c_str(), &st);
        char line[128];
        std::snprintf(line, sizeof line, "%d: FLOCK  ADVISORY  WRITE %u %02x:%02x:%llu 0 EOF\n",
                      ++locks_, pid, major(st.st_dev), minor(st.st_dev),
                      static_cast<unsigned long long>(st.st_ino));
        std::ofstream(roots.proc + "/locks", std::ios::app) << line;
    }

    QTemporaryDir dir;
    SystemRoots roots;

  private:
    // The USB device and its first interface; gives the interface's folder.
    std::string AddUsbDevice(const Usb& usb) {
        const std::string device = roots.sys + "/devices/pci0000:00/0000:00:14.0/usb1/" + usb.bus;
        const std::string interface = device + "/" + usb.bus + ":1.0";
        Mkdir(interface);
        Write(device + "/idVendor", usb.vendorId + "\n");
        Write(device + "/idProduct", usb.productId + "\n");
        if (!usb.manufacturer.empty()) Write(device + "/manufacturer", usb.manufacturer + "\n");
        if (!usb.product.empty()) Write(device + "/product", usb.product + "\n");
        if (!usb.serial.empty()) Write(device + "/serial", usb.serial + "\n");
        Write(interface + "/bInterfaceClass", usb.acm ? "02\n" : "ff\n");
        Write(interface + "/bInterfaceSubClass", usb.acm ? "02\n" : "ff\n");
        if (!usb.driver.empty())
            Link("../../../../../../bus/usb/drivers/" + usb.driver, interface + "/driver");
        Link("../../../devices/" + Relative(device), roots.sys + "/bus/usb/devices/" + usb.bus);
        Link("../../../devices/" + Relative(interface),
             roots.sys + "/bus/usb/devices/" + usb.bus + ":1.0");
        return interface;
    }

    std::string Relative(const std::string& path) const {
        return path.substr((roots.sys + "/devices/").size());
    }
    static void Mkdir(const std::string& path) { std::filesystem::create_directories(path); }
    static void Write(const std::string& path, const std::string& text) {
        std::ofstream(path) << text;
    }
    static void Link(const std::string& target, const std::string& link) {
        std::filesystem::create_symlink(target, link);
    }

    int locks_ = 0;
};
