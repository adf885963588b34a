// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A port's diagnosis in German words, the same for the window's report and ravelta-cli.
#include <string>

#include "link/port_diagnosis.h"

// The cause and its fix, in UTF-8. The fix is empty where there is none to give; both are
// empty for PortCause::Unknown.
struct PortDiagnosisWords {
    std::string cause;
    std::string fix;
};
PortDiagnosisWords WordsFor(const PortDiagnosis& diagnosis);

// Cause and fix as one sentence in UTF-8 ("...: sudo usermod -aG dialout anna, dann ab- und
// wieder anmelden"); empty for PortCause::Unknown.
std::string DiagnosisSentence(const PortDiagnosis& diagnosis);

// The line the window's report adds right after "nicht gefunden...": the sentence as it
// stands (UTF-8, like every report line until the report file). Empty when there is nothing to add,
// and then the report gets no extra line.
std::string DiagnosisReportLine(const PortDiagnosis& diagnosis);
