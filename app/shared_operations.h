#pragma once
// Operations that several areas call after they changed the CV image. Declared here so
// that editor/, files/, link/ and render/ never include one another.
struct App;

// editor/: rebuilds CvValueList and LocoNumberLabel from the image.
void RefreshCvList(App& app);
// editor/: sets every editor control from the image.
void LoadControlsFromCvs(App& app);
// render/: RefreshCvList, then the motor-curve chart and its preview.
void DrawCharts(App& app);
