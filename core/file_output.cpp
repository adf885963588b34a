// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/file_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <random>

namespace {

// Where the bytes go and with which permissions, or the error that stops the write.
struct Target {
    std::string path;
    std::string folder;
    bool exists = false;
    mode_t mode = 0;
};

int FindTarget(const std::string& utf8Path, Target& target) {
    if (utf8Path.empty() || utf8Path.find('\0') != std::string::npos) return ENOENT;
    target.path = utf8Path;
    struct stat info {};
    if (lstat(utf8Path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        // The file behind the link is replaced, so the link keeps working. A dangling link
        // is replaced itself.
        if (char* resolved = realpath(utf8Path.c_str(), nullptr)) {
            target.path = resolved;
            std::free(resolved);
        }
    }
    if (stat(target.path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return EISDIR;
        // A file the user may not write stays as it is, even in a folder the user may
        // write: replacing it would overrule its owner's choice.
        if (access(target.path.c_str(), W_OK) != 0) return errno;
        target.exists = true;
        target.mode = info.st_mode & 07777;
    } else if (errno != ENOENT) {
        return errno;
    }
    const auto slash = target.path.rfind('/');
    target.folder = slash == std::string::npos ? "."
                    : slash == 0               ? "/"
                                               : target.path.substr(0, slash);
    return 0;
}

// A new file beside the target, created exclusively. Mode 0666 lets the umask decide the
// permissions of a new file, as for any file a program creates.
int CreateTemporary(const Target& target, std::string& tempPath, int& fd) {
    std::random_device seed;
    std::mt19937 rng(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = target.folder + "/.ravelta-" + std::to_string(rng() % 1000000000u) + ".tmp";
        fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return 0;
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

int WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return EIO;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

}  // namespace

Status WriteFileAtomically(const std::string& utf8Path, const std::string& bytes) {
    const auto fail = [](int code) { return SystemFailure(code); };
    Target target;
    if (const int code = FindTarget(utf8Path, target)) return fail(code);
    std::string tempPath;
    int fd = -1;
    if (const int code = CreateTemporary(target, tempPath, fd)) return fail(code);
    int code = WriteAll(fd, bytes);
    // An existing file keeps its permissions.
    if (code == 0 && target.exists && fchmod(fd, target.mode) != 0) code = errno;
    // On disk before it takes the old file's place: a crash then leaves the old file or
    // the new one, never an empty one. A full disk may only show here.
    if (code == 0 && fsync(fd) != 0) code = errno;
    if (close(fd) != 0 && code == 0) code = errno;
    if (code == 0 && rename(tempPath.c_str(), target.path.c_str()) != 0) code = errno;
    if (code != 0) {
        unlink(tempPath.c_str());
        return fail(code);
    }
    return Done{};
}

Status CanWriteFileAtomically(const std::string& utf8Path) {
    Target target;
    std::string tempPath;
    int fd = -1;
    int code = FindTarget(utf8Path, target);
    if (code == 0) code = CreateTemporary(target, tempPath, fd);
    if (code != 0) return SystemFailure(code);
    close(fd);
    unlink(tempPath.c_str());
    return Done{};
}
