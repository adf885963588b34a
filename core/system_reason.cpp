// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/system_reason.h"

#include <QString>
#include <cerrno>
#include <cstring>

#include "core/text_ops.h"

// When a failure carries a system error number, the system's words win even if a reason is also
// set. Otherwise only NotDrawn gets words here. Any other reason gives "" and leaves the wording
// to the front end.
std::string FailureWords(const Failure& failure) {
    if (failure.systemError != 0) return SystemReasonWords(failure.systemError);
    if (failure.reason == FailReason::NotDrawn) return "das Datenblatt ließ sich nicht zeichnen";
    return "";
}

// Each known error number maps to a fixed German phrase, and some pairs share one (EACCES and
// EPERM, EBUSY and ETXTBSY, EMFILE and ENFILE, ENXIO and ENODEV). Error 0 and any number not
// listed fall through to the composed text below.
std::string SystemReasonWords(int error) {
    switch (error) {
        case ENOENT:
            return "nicht vorhanden";
        case ENOTDIR:
            return "ein Teil des Pfades ist kein Ordner";
        case EISDIR:
            return "ist ein Ordner";
        case EACCES:
        case EPERM:
            return "keine Berechtigung";
        case EROFS:
            return "der Datenträger ist schreibgeschützt";
        case ENOSPC:
            return "der Datenträger ist voll";
        case EDQUOT:
            return "das Speicherkontingent ist erschöpft";
        case EFBIG:
            return "die Datei wäre zu groß";
        case ENAMETOOLONG:
            return "der Name ist zu lang";
        case ELOOP:
            return "zu viele symbolische Verknüpfungen im Pfad";
        case EBUSY:
        case ETXTBSY:
            return "belegt";
        case EIO:
            return "Ein-/Ausgabefehler";
        case EMFILE:
        case ENFILE:
            return "zu viele offene Dateien";
        case ENOMEM:
            return "zu wenig Arbeitsspeicher";
        case ENXIO:
        case ENODEV:
            return "kein Gerät dahinter";
        case ENOTTY:
            return "kein Terminal";
        // Breaking out rather than returning keeps one exit for every unlisted number:
        // "Systemfehler", the number, then the system's own text in parentheses.
        default:
            break;
    }
    // The system's text is in the locale's encoding; the program's texts are not.
    return "Systemfehler " + NumberText(error) + " (" +
           QString::fromLocal8Bit(std::strerror(error)).toStdString() + ")";
}
