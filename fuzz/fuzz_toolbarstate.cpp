// A window's toolbar layout file (the data folder's "<state name>.bin") as
// the windows read it when they open. The first byte chooses what the rest
// is: 0 the whole file; 1 the window's own state inside a sound layout and
// file (so that the checks of the file let it through to the window); 2 the
// bytes laid over the window's present state, in a sound file again.
// A file is taken only when it is exactly the file the program writes for
// its layout; a layout that was applied is saved again and reads back.
#include "FuzzSupport.h"
#include "core/ErrorHandler.h"
#include "ui/CommandBarSetup.h"
#include "ui/CommandBars.h"

#include <QDataStream>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QTextEdit>
#include <QToolBar>
#include <memory>

namespace {

const QString kName = QStringLiteral("DoraderMain");

struct Window {
    std::unique_ptr<QMainWindow> window = std::make_unique<QMainWindow>();
    CommandBars* bars = nullptr;

    Window()
    {
        window->setCentralWidget(new QTextEdit(window.get()));
        bars = new CommandBars(window.get(), QStringLiteral("cbrMain"));
        CommandBar* menu = bars->ActiveMenuBar();
        AddControl(menu, xtpControlPopup, 0, QStringLiteral("&Datei"), 9999, false, QString(), 0,
                   QStringLiteral("Controls"), true, 0, QString(), true, true, false, false, QString(), true, true);
        for (const char* name : {"Standard", "Protokoll"}) {
            CommandBar* bar = bars->Add(QString::fromLatin1(name), 0);
            AddControl(bar, xtpControlButton, 200, QStringLiteral("Start"), 9999, false, QString(), 0,
                       QStringLiteral("Controls"), true, 0, QString(), true, true, false, false, QString(), true, true);
        }
        window->resize(560, 260);
    }
};

// A layout of the window's bars around a window state.
QByteArray layoutAround(const CommandBars* bars, bool menuVisible, const QByteArray& state)
{
    QStringList names;
    for (int i = 1; i <= bars->Count(); ++i)
        if (const QToolBar* bar = bars->Bar(i)->ToolBar())
            names << bar->objectName();
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << quint32(1) << names << menuVisible << state;
    return bytes;
}

} // namespace

// The toolkit's font caches outlive the application object at exit.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libQt6Gui.so\nleak:libfreetype.so\nleak:libharfbuzz.so\nleak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_support::Initialize(argc, argv, true);
    // An error report would open a message box; the reports are counted by
    // the error handler all the same.
    SetErrorPresenter([](const QString&, const AppError&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 65536)
        return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const QString path = ToolbarStatePath(kName);
    Window w;
    QByteArray file;
    switch (data[0] % 3) {
    case 0:
        file = rest;
        break;
    case 1:
        file = CommandBarsStateExchange::Encode(
            kName, layoutAround(w.bars, data[0] & 0x80, rest));
        break;
    default: {
        QByteArray state = w.bars->Host()->saveState(1);
        FUZZ_CHECK(!state.isEmpty());
        // The input from an offset the first bytes choose, laid over the state.
        const qsizetype at = rest.isEmpty() ? 0 : qsizetype(quint8(rest[0])) % state.size();
        for (qsizetype i = 1; i < rest.size() && at + i - 1 < state.size(); ++i)
            state[at + i - 1] = rest[i];
        file = CommandBarsStateExchange::Encode(
            kName, layoutAround(w.bars, true, state));
        break;
    }
    }
    {
        QFile out(path);
        FUZZ_CHECK(out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(file) == file.size());
    }
    const QByteArray layout = CommandBarsStateExchange::Decode(file, kName);
    // Only the program's own form of a layout passes.
    if (!layout.isEmpty())
        FUZZ_CHECK(CommandBarsStateExchange::Encode(kName, layout) == file);
    const bool applied = Load_Toolbar_State(w.bars, kName);
    FUZZ_CHECK(!applied || !layout.isEmpty());
    // The window's own state, nothing laid over it, is always taken.
    if (data[0] % 3 == 2 && rest.size() <= 1)
        FUZZ_CHECK(applied);
    if (applied) {
        Save_Toolbar_State(w.bars, kName);
        Window again;
        FUZZ_CHECK(Load_Toolbar_State(again.bars, kName));
    }
    fuzz_support::EndInput();
    QFile::remove(path);
    return 0;
}
