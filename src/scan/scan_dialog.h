#pragma once
#include <cstdint>

void scan_dialog();
