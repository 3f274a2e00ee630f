#pragma once
// What the delivered program answers without doing anything: the handler of
// commands that do nothing and the test for a development environment.
#include <QVariant>

// The handler of commands that do nothing.
void NoAction(const QVariant& ignored = {});

// False in the delivered program.
bool IsRunningInIDE();
