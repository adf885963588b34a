// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A read or a write of a set of CVs on a session, from its probe to the closed port, in
// one pass and without retries: the session's own part of every transfer.
#include <stop_token>
#include <string>
#include <type_traits>
#include <vector>

#include "link/transfer_session.h"

template <typename Image>
TransferResult OnceThrough(TransferSession& session, const std::string& portName,
                           const std::vector<int>& cvs, Image& image, std::stop_token stop) {
    constexpr bool reading = !std::is_const_v<Image>;
    session.Begin(portName, reading ? TransferKind::Read : TransferKind::Write);
    std::vector<int> failed;
    if constexpr (reading)
        failed = session.Read(cvs, image, stop);
    else
        failed = session.Write(cvs, image, stop);
    TransferResult result = session.Finish();
    result.failedCvs = std::move(failed);
    return result;
}

inline TransferResult ReadOnce(TransferSession& session, const std::string& portName,
                               const std::vector<int>& cvs, CvImage& image,
                               std::stop_token stop = {}) {
    return OnceThrough(session, portName, cvs, image, stop);
}

inline TransferResult WriteOnce(TransferSession& session, const std::string& portName,
                                const std::vector<int>& cvs, const CvImage& image,
                                std::stop_token stop = {}) {
    return OnceThrough(session, portName, cvs, image, stop);
}
