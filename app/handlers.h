#pragma once
// Every control handler the dispatch table can route to. Each takes the context; the
// id of the event being handled is app.eventId.
struct App;

// files/
void LoadCvList(App& app);
void SaveCvList(App& app);
// link/
void TestPortClicked(App& app);
void ReadClicked(App& app);
void WriteClicked(App& app);
void SaveReportClicked(App& app);
void ClearReportClicked(App& app);
// editor/
void StepSpinChanged(App& app);
void ValueSpinChanged(App& app);
void ComputeCurve(App& app);
void LocoNumberChanged(App& app);
void InertiaChanged(App& app);
void PwmChanged(App& app);
void StartLightModeChanged(App& app);
void LightBoxChanged(App& app);
void FunctionTimeChanged(App& app);
