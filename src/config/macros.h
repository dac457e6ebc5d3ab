#pragma once

// The 26 keyboard macros (Alt+A .. Alt+Z) held in settings.macros.
// mode 0 creates the empty macros (start-up), 1 lets the user edit them and
// offers to save the configuration, 2 only draws the table (help screen).
void keyboard_macros(int mode);
