// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/file_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

Result<std::string> ReadWholeFile(const std::string& utf8Path) {
    const auto fail = [](int error) { return SystemFailure(error); };
    if (utf8Path.empty() || utf8Path.find('\0') != std::string::npos) return fail(ENOENT);
    const int fd = open(utf8Path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail(errno);
    // A folder opens for reading on Linux; its read fails with EISDIR, but saying so before
    // the first read is clearer and works on every file system.
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        close(fd);
        return fail(EISDIR);
    }
    std::string all;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            close(fd);
            return fail(error);
        }
        if (n == 0) break;
        all.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return all;
}
