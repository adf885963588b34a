// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The words both front ends use for the end of a task:
// the whole report of a transfer around its run lines, and the sentences the window and
// ravelta-cli share.
#include <string>
#include <vector>

#include "files/history.h"
#include "link/session_events.h"
#include "link/transfer_session.h"
#include "tasks/undo_task.h"

// The lines on top of a transfer's report: the summary, and after a read with failures
// the CVs it could not read.
std::vector<std::string> ReportHead(const TransferResult& result, TransferKind kind);
// The lines under the run's: after a stop, where it stopped.
std::vector<std::string> ReportTail(const TransferResult& result);
// Head, run lines, tail: the report as it is saved.
std::vector<std::string> WholeReport(const TransferResult& result, TransferKind kind,
                                     const std::vector<std::string>& runLines);

// Where a lost line cut a transfer: the CV in hand when it went (-1 when it went between
// two passes), the CVs of that pass done before it and those not reached.
struct LineCut {
    LinkPass pass = LinkPass::Reading;
    int at = -1;
    std::vector<int> done;
    std::vector<int> rest;
};
LineCut CutOf(const TransferResult& result);
// "Verbindung bei CV 57 verloren (Adapter abgezogen?): CV 0-56 geschrieben und geprüft, CV
// 57 unbekannt, CV 58-127 nicht geschrieben." (a read: "gelesen", "nicht gelesen").
std::string LineCutWords(const LineCut& cut);

// "1 CV", "3 CVs"
std::string CvCountWords(int n);
// "Prüfung fehlgeschlagen für 2 CVs: CV 3, 64-66"
std::string VerifyFailedWords(const std::vector<int>& failedCvs);
// "CV 20: geschrieben 178, der Lokfahrtregler hält 25", one line for each CV a verify found
// holding another value.
std::vector<std::string> NotTakenLines(const TransferResult& result);
// "Nichts geändert: der Lokfahrtregler hielt diese Werte schon."
extern const char* const kNothingChanged;
// What a write's failed CVs came to, one line each kind: "CV 38 nicht geschrieben: der
// alte Wert kam nicht" for every CV it never wrote, then VerifyFailedWords of those whose
// verify failed. Nothing when none failed.
std::vector<std::string> WriteFailureLines(const TransferResult& result);
// "CV 38 nicht zurückgeschrieben: der alte Wert ist unbekannt" ("CV 38, 40 ... die alten
// Werte sind unbekannt"): CVs a put-back had no value for.
std::string UnknownOldWords(const std::vector<int>& cvs);
// "Keine CV weicht ab; nichts geschrieben."
extern const char* const kNothingDiffers;

// A snapshot's kind as the window's history and ravelta-cli's say it: "gelesen", "vor dem
// Schreiben", "geschrieben", "Fenster".
std::string SnapshotKindWords(SnapshotKind kind);

// Why there is nothing to undo ("Der Verlauf ist abgeschaltet ..."); empty when there is.
std::string NothingToUndoWords(const UndoPlan& plan);
// "der Lokfahrtregler hält nicht, was zuletzt geschrieben wurde (abweichend: CV 3)", and
// where the newest write of all was another loco's, "; das letzte Schreiben überhaupt galt
// Lok 64".
std::string NotAsWrittenWords(const std::vector<int>& differing, int newestOtherLoco = -1);
// Words that begin a sentence of their own: the first letter capital ("der ..." into "Der ...").
std::string SentenceStart(std::string words);
// "Stand vor dem Schreiben am 2026-12-16 09:10:58": what the undo puts back; where the
// write finished one that was cut, "Stand vor dem Schreiben am ..., das unterbrochen war und
// am ... zu Ende geschrieben wurde".
std::string StateBeforeWords(const UndoPlan& plan);
