// The record window's fields in the live panel: the record that holds the
// panel's byte, a line a field, the field under the byte selected (Up and
// Down choose another while the panel has the keys), bad fields flagged.
#pragma once

#include "records_window/record_window.h"

// While it lives, the panel shows the fields of records as setup reads them
// (where setup has a layout); setup stays the caller's, as the record
// window's Tab changes its record type for the session.
class RecordsInPanel {
  public:
    explicit RecordsInPanel(const RecordWindowSetup& setup);
    ~RecordsInPanel();
    RecordsInPanel(const RecordsInPanel&) = delete;
    RecordsInPanel& operator=(const RecordsInPanel&) = delete;

  private:
    bool shown_ = false;
};
