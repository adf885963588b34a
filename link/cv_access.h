#pragma once
// Reading all 128 CVs from the controller and writing them back with a verify, and the
// common end of both (port closed, summary at the top of the report list).
#include "link/reply_fields.h"

struct App;

// Handler of "Lokfahrtregler auslesen".
void ReadClicked(App& app);
// Handler of "Lokfahrtregler beschreiben".
void WriteClicked(App& app);
// Closes the port, redraws, resets the progress bar and puts the summary on top.
void FinishAccess(App& app);
