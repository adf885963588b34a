// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every control has a fixed numeric id; handlers address controls by these ids only. The
// ids of the controls that come in rows are in control_roles.h, with what each stands for.
using ControlId = int;

namespace Id {
constexpr ControlId MainTabs = 1;
// FilesPage
constexpr ControlId LoadListButton = 2;
constexpr ControlId FileStatusText = 3;
constexpr ControlId FileCvList = 4;
constexpr ControlId CvValueList = 5;
constexpr ControlId SaveListButton = 6;
constexpr ControlId PreviewCanvas = 7;
constexpr ControlId PreviewFrame = 8;
constexpr ControlId LocoNumberLabel = 9;
constexpr ControlId SheetButton = 10;
constexpr ControlId TakeOverButton = 12;
constexpr ControlId LocoListButton = 13;
// ControllerPage
constexpr ControlId TestPortButton = 20;
constexpr ControlId ReadButton = 21;
constexpr ControlId WriteButton = 22;
constexpr ControlId ReportFrame = 23;
constexpr ControlId ReportList = 24;
constexpr ControlId SaveReportButton = 25;
constexpr ControlId ProgressBar = 26;
constexpr ControlId ClearReportButton = 27;
constexpr ControlId PortCombo = 28;
constexpr ControlId CompareButton = 29;
constexpr ControlId WriteChangesButton = 30;
constexpr ControlId UndoButton = 31;
constexpr ControlId HistoryButton = 32;
constexpr ControlId FastBox = 33;
constexpr ControlId EscHint = 34;  // shown only while a transfer runs
// MotorPage
constexpr ControlId LocoNumberFrame = 40;
constexpr ControlId InertiaFrame = 41;
constexpr ControlId PwmFrame = 42;
constexpr ControlId CurveFrame = 43;
constexpr ControlId StartLightModeFrame = 44;
constexpr ControlId CurveCanvas = 50;
constexpr ControlId ComputeCurveButton = 51;
constexpr ControlId StraightCurveButton = 52;
constexpr ControlId MatchEndsButton = 53;
constexpr ControlId ReferenceCurveButton = 54;
constexpr ControlId CurveDeviationText = 55;
constexpr ControlId LocoNumberSpin = 80;
constexpr ControlId InertiaSpin = 81;
constexpr ControlId PwmSpin = 82;
// LightPage
constexpr ControlId StartLightModeSpin = 100;
constexpr ControlId LightPictureA = 105;  // image numbers
constexpr ControlId LightPictureB = 106;
}  // namespace Id
