#pragma once
#include <cstdint>

int16_t scan_dialog();
