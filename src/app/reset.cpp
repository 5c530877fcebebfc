// The one call that puts every global back: one reset per owner.
#include "app/reset.h"

#include "app/export_records.h"
#include "app/start_mode.h"
#include "compare/compare_state.h"
#include "dos/dos.h"
#include "find/find_state.h"
#include "inspect/inspect_panel.h"
#include "journal/journal_state.h"
#include "keyed/keyed_lookup.h"
#include "model/model_state.h"
#include "platform/printer/printer.h"
#include "platform/video.h"
#include "scan/report_chunks.h"
#include "screen/screen_state.h"

// Each owner clears its own state, so new globals need their owner's reset called here, or values
// left by one run reach the next.
void reset_all_state() {
    platform::reset_video();
    // No handle is -1: this drops the viewed file that open_viewed_file had protected.
    platform::printer_protect_file(-1);
    reset_dos_state();
    reset_screen_state();
    reset_model_state();
    reset_keyed_state();
    reset_scan_state();
    reset_find_state();
    reset_compare_state();
    reset_journal_state();
    reset_export_state();
    reset_inspect_state();
    reset_start_mode();
}
