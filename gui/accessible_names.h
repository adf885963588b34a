// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a screen reader speaks for the controls: the name of a control that takes the
// focus, taken from the label or frame the control sits in, the names of the pictures and
// the progress bar, and the descriptions of the pictures in words.
#include <QString>

#include "editor/control_ids.h"

class Controls;

// The empty text for a control that needs no name of its own (a label speaks its text).
QString AccessibleName(ControlId id);

// The motor-curve chart: its six support points as their spin boxes hold them.
QString DescribeCurve(const Controls& controls);
// The preview on the files page.
QString DescribePreview();
// A light picture view (110 to 117): the direction its arrow shows and which lamps at its
// two ends are lit, as the check boxes of its row beside it stand.
QString DescribeLightPicture(const Controls& controls, ControlId view);
