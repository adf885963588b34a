// SPDX-License-Identifier: GPL-3.0-or-later
// One function per layer; the fixture's definitions make some of them call another layer.
int CoreFunction();
int LinkFunction();
int GuiFunction();

#ifdef LAYER_core
int CoreFunction() {
#ifdef CORE_CALLS_GUI
    return GuiFunction();
#else
    return 1;
#endif
}
#endif
#ifdef LAYER_link
int LinkFunction() { return CoreFunction() + 1; }
#endif
#ifdef LAYER_files
int FilesFunction() { return CoreFunction(); }
#endif
#ifdef LAYER_render
int RenderFunction() { return CoreFunction(); }
#endif
#ifdef LAYER_editor
int EditorFunction() { return CoreFunction(); }
#endif
#ifdef LAYER_gui
int GuiFunction() {
#ifdef GUI_CALLS_LINK
    return LinkFunction();
#else
    return 3;
#endif
}
#endif
#ifdef LAYER_cli
int CliFunction() {
#ifdef CLI_CALLS_GUI
    return GuiFunction();
#else
    return LinkFunction();
#endif
}
#endif
