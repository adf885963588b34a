// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The controller's fixed numbers: how many CVs it keeps and the times its serial dialogue
// runs on. Every file that needs one takes it by name from here; the layout of the CVs
// (light modes, motor curve, functions) is in settings.h.

// CV 0..127, one byte each.
constexpr int CvCount = 128;
constexpr int LastCv = CvCount - 1;

// The controller answers a command within this pause, and every exchange waits it out
// unless the fast pace ends it early.
constexpr int ExchangePauseMs = 100;

// A write of n bytes may take n times this plus the slack before the line counts as
// blocked: far beyond 9600 baud's 1 ms a byte, short enough that a stuck adapter ends the
// transfer instead of hanging it.
constexpr int WriteTimeoutMsPerByte = 100;
constexpr int WriteTimeoutSlackMs = 10;
