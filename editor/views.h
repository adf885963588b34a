// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The operations that carry the CV image into the window after it changed: the CV value
// list, every editor control, and the two charts.
#include "editor/editor_state.h"

// Rebuilds CvValueList and LocoNumberLabel from the image.
void RefreshCvList(EditorState& editor);
// Sets every editor control from the image.
void LoadControlsFromCvs(EditorState& editor);
// RefreshCvList, then the motor-curve chart and its preview on their canvases.
void DrawCharts(EditorState& editor);
