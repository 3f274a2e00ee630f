#pragma once
// What every fuzz target shares. Initialize() gives the process a Qt
// application object and a private data folder inside the system's temporary
// folder (DORADER_DATA), laid out the way the program lays out its own, so
// that logs and files the readers write never leave it; the clocks and the
// volume list that placeholders and filters read are fixed. Each input is written
// to a file of the scratch folder when the reader under test takes a path;
// EndInput() removes what the input left behind there and in the logs, so
// that one input never sees the files of another.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace fuzz_support {

// widgets: a QApplication (offscreen) for readers that restore windows.
void Initialize(int* argc, char*** argv, bool widgets = false);

// The data folder and the scratch folder below it (ending with "/").
QString DataFolder();
QString ScratchFolder();

// Writes the input to the file `name` in the scratch folder; its path.
QString WriteInput(const QString& name, const uint8_t* data, size_t size);

// The bytes of a file (empty when it cannot be read).
QByteArray ReadFile(const QString& path);

// The input's bytes as UTF-16LE code units (an odd last byte dropped).
QString Utf16Le(const uint8_t* data, size_t size);

// Removes every file of the scratch folder and of the log folder, and sets
// the error handler's count back.
void EndInput();

} // namespace fuzz_support

// A failed property of a target: reported and ended the way a sanitizer ends
// a run, so that libFuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition))                                                                          \
            fuzz_support::Fail(#condition, __FILE__, __LINE__);                                    \
    } while (false)

namespace fuzz_support {
[[noreturn]] void Fail(const char* condition, const char* file, int line);
}
