// The command-line parser: any byte string as the program's arguments (split
// at NUL bytes, each taken as UTF-8 the way the system hands them over),
// joined into the argument text and read; the input's text as one line too.
#include "FuzzSupport.h"
#include "system/CommandLine.h"

#include <QStringList>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_support::Initialize(argc, argv);
    return 0;
}

namespace {

void check(const CommandLineParse& parse)
{
    FUZZ_CHECK(parse.Valid == parse.ErrorText.isEmpty());
    FUZZ_CHECK(parse.Options.ProfileArgs.size() <= 255);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QStringList arguments;
    for (const QByteArray& part : bytes.split('\0'))
        arguments << QString::fromUtf8(part);
    const QString folder = fuzz_support::ScratchFolder();
    const bool ctrl = size > 0 && (data[0] & 1);
    check(ParseCommandLine(CommandLineFromArguments(arguments).trimmed(), folder, ctrl));
    check(ParseCommandLine(QString::fromUtf8(bytes).trimmed(), folder, ctrl));
    return 0;
}
