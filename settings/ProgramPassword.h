#pragma once
// The program password guards eight areas of the program (0 the main window,
// 1 the options, 2 the update tool, 3 the scheduler window, 4 the scheduler
// options, 5 the task editor, 6 the service tool, 7 the profile editor).
// [Options] "Userpos" (area 0) and "Userpos1".."Userpos7" set to 1 protect an
// area; [Options] "Userhandle" holds the password. Without a password no area
// is protected.
//
// The password is kept as a salted PBKDF2-SHA256 hash
// ("pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>"). A value in the older
// scrambled form is still accepted and is replaced by the hashed form as soon
// as the password has been entered correctly once.
#include <QString>

// The stored form of a new password, for whoever sets it (the options).
QString ProgramPasswordHash(const QString& clear);
bool IsHashedProgramPassword(const QString& stored);
// Whether the entered text is the password the stored value stands for
// (hashed or scrambled form); exact, letter case included.
bool ProgramPasswordMatches(const QString& stored, const QString& entered);

// How long the prompt refuses a new try after the given number of failed
// ones: none before the first failure, then 1 s doubling up to 30 s.
int LoginRetryDelayMs(int failedTries);
