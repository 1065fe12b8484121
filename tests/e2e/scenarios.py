# The end-to-end scenarios: what a user does in the real window and what must follow, on screen, on disk and in the terminal.
# Each lives in a module of its kind; this table names them for the harness.

from scenarios_editing import scenario_start, scenario_drawing, scenario_undo
from scenarios_files import scenario_saving, scenario_loading, scenario_palette
from scenarios_endings import (scenario_quit, scenario_no_display, scenario_bad_palette,
                               scenario_error_recovery, scenario_save_errors)
from scenarios_window import scenario_window, scenario_focus, scenario_close, scenario_ctrl_c, scenario_pointer
from scenarios_tools import scenario_tools


SCENARIOS = {
    "start": scenario_start,
    "drawing": scenario_drawing,
    "saving": scenario_saving,
    "loading": scenario_loading,
    "palette": scenario_palette,
    "quit": scenario_quit,
    "no_display": scenario_no_display,
    "bad_palette": scenario_bad_palette,
    "error_recovery": scenario_error_recovery,
    "save_errors": scenario_save_errors,
    "window": scenario_window,
    "focus": scenario_focus,
    "close": scenario_close,
    "ctrl_c": scenario_ctrl_c,
    "undo": scenario_undo,
    "tools": scenario_tools,
    "pointer": scenario_pointer,
}
