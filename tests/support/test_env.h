// Helpers shared by the unit and scenario tests: a fresh program state on the
// headless back-end, scripted keys, reading the screen, and temporary files.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/headless.h"

// Resets every global, the video memory, the headless keyboard, beeps and clock,
// and any injected file fault.
void fresh_state();

// In a key script: the keys after it are typed later, after the program has
// started to wait (typed-ahead drains do not see them).
constexpr int KEY_PAUSE = -1;

// Queues keys: values below 1000 are key bytes, 1000 + scan code extended keys,
// KEY_PAUSE a pause.
void keys(std::initializer_list<int> codes);
// Queues the characters of a text as key bytes.
void type_text(const std::string& text);
int beeps();
size_t keys_left();

// The characters of a 1-based screen row, columns from..to inclusive.
std::string row_text(int row, int from = 1, int to = 80);
uint8_t char_at(int row, int col);
uint8_t attr_at(int row, int col);
// The whole screen as 25 lines of 80 characters (for failure messages).
std::string screen_dump();

// A temporary directory removed at exit; files made in it.
std::string temp_dir();
std::string temp_path(const std::string& name);
std::string write_file(const std::string& name, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> read_file(const std::string& path);
std::vector<uint8_t> pattern_bytes(size_t n, uint32_t seed = 1);
