// An argument of the command line as a message on stderr shows it: its control
// bytes as '?', and in a UTF-8 locale its letters whole and invalid bytes '?'.
#pragma once
#include "model/file_state.h"

class ShownArgument {
  public:
    explicit ShownArgument(const char* argument);
    const char* text() const { return text_; }

  private:
    char text_[NAME_PATH_MAX + 1];
};
