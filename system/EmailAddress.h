#pragma once
// The form test of an e-mail address that input fields for addresses apply
// before they accept one. It checks the shape only: one "@", points in
// sensible places after it, no blank; nothing is looked up.
#include <QString>

bool IsValidEmail(const QString& address);
