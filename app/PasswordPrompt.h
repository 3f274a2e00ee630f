#pragma once
// The program password prompt: whether an area of the program may be opened.
// The areas, the settings that protect them and the stored form of the
// password are those of settings/ProgramPassword.h.

// True when access to the area is granted: the area is not protected, no
// password is set, or the user entered it in the prompt.
bool PasswortÜberprüfen(int area);
