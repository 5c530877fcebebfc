/*
 * Entry point of the print dialog, which returns when printing ends.
 */
#pragma once

void print_dialog();
