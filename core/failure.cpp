// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/failure.h"

#include <cerrno>
#include <utility>

FailReason ReasonOfError(int systemError) {
    switch (systemError) {
        case ENOENT:
        case ENOTDIR:  // a part of the path is a file: the thing asked for is not there
        case ENXIO:
        case ENODEV:
            return FailReason::Missing;
        case EACCES:
        case EPERM:
        case EROFS:
            return FailReason::Permission;
        case EBUSY:  // for a port: TIOCEXCL held by another program
        case ETXTBSY:
        case EWOULDBLOCK:
            return FailReason::Busy;
        case EISDIR:
            return FailReason::IsAFolder;
        case ENOTTY:
            return FailReason::NotATerminal;
        case ENOSPC:
        case EDQUOT:
            return FailReason::NoSpace;
        default:
            return FailReason::Other;
    }
}

Failure SystemFailure(int systemError, std::string path) {
    return {ReasonOfError(systemError), systemError, std::move(path)};
}
