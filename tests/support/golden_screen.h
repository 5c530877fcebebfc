// Whole screens as fixtures under tests/golden/: the 25 rows of characters, the
// attribute of every cell as a letter, and the letters' legend. A screen that
// differs from its fixture fails with both side by side; with
// SECVIEW_UPDATE_GOLDEN=1 the fixture is written from the screen instead.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/video.h"

// The fixture text of a screen: 25 rows of glyphs (code page 437 as UTF-8,
// trailing blanks cut), a line "--", 25 rows of one letter per cell, a line
// "--", and for each letter in order of first use its attribute byte and what
// it shows ("a 07 grey on black").
std::string golden_text(const platform::VideoMemory& screen);

// Compares the screen with tests/golden/<name>.txt, or writes that file when
// SECVIEW_UPDATE_GOLDEN is 1.
::testing::AssertionResult matches_golden(const platform::VideoMemory& screen,
                                          const std::string& name);

// The screens at every wait of one run: the first against <name>.txt, the k-th
// against <name>.<k>.txt. A run that waits fewer or more times than its
// fixtures fails too; SECVIEW_UPDATE_GOLDEN=1 writes them all and removes the
// fixtures of waits the run no longer has.
::testing::AssertionResult matches_golden_run(const std::vector<platform::VideoMemory>& waits,
                                              const std::string& name);
