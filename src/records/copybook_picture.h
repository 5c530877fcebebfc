// A PICTURE string read: its class, its digit positions and scale, and how
// many characters it shows in DISPLAY usage.
#pragma once

enum class PictureClass { Text, Numeric, Edited };

struct Picture {
    PictureClass kind = PictureClass::Text;
    int positions = 0;  // characters in DISPLAY usage (S, V and P take none)
    int digits = 0;     // 9s (and Z, * and floating signs of an edited picture)
    int scale = 0;      // as FieldType::scale
    bool sign = false;  // S
};

// Reads pic (upper case). False with *where set to the index of the fault
// and why to its words ("a repeat count in (n)") when it is no picture.
bool parse_picture(const char* pic, Picture& picture, int* where, const char** why);
