// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a screen reader speaks for the controls: the name of each control, as its row in the
// control table gives it or its role makes it, and the descriptions of the pictures in
// words, which the rows of the pictures name.
#include <QString>

#include "gui/controls/control_table.h"

// The row's own name; else the one its role makes ("Lichtmodus 1, W links"); else a
// button's or check box's text; else the empty text, for a control that needs no name of
// its own (a label speaks its text).
QString AccessibleName(const ControlRow& row);

// The motor-curve chart: its six support points as their spin boxes hold them.
QString DescribeCurve(const Controls& controls, const ControlRole& role);
// The preview on the files page.
QString DescribePreview(const Controls& controls, const ControlRole& role);
// A light picture view: the direction its arrow shows and which lamps at its two ends are
// lit, as the check boxes of its row beside it stand.
QString DescribeLightPicture(const Controls& controls, const ControlRole& role);
