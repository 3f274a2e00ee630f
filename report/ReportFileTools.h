#pragma once
// The desktop's own tools on the file or folder behind a report entry:
// opening it with its default program, choosing the program (the desktop
// portal's chooser, else a program picked by the user and started with the
// file as its one argument), showing it in the file manager, its properties
// (the file manager's window, else a small information window of our own)
// and a small menu of these same actions in place of a shell context menu.
// Programs start with an argument list, never through a shell.
#include "core/HookSlots.h"
#include <QPoint>
#include <QString>

#include <functional>

class QWidget;

// Where the tools reach the desktop; tests put their own in.
struct ReportDesktop {
    std::function<bool(const QString& path)> OpenDefault;
    std::function<bool(const QString& path)> ChooseApplication; // the portal's chooser
    std::function<QString(QWidget* owner)> PickProgram;         // the file picker
    std::function<bool(const QString& program, const QString& path)> StartProgram;
    std::function<void(const QString& path)> ShowInFolder;
    std::function<bool(const QString& path)> ShowProperties;     // the file manager's window
    std::function<void(QWidget* owner, const QString& text)> ShowInformation;
};
// The desktop's own services.
ReportDesktop& ReportDesktopServices();
// Every slot by name (core/HookSlots.h).
inline constexpr auto kReportDesktopSlots = ListHookSlots(
    HookSlotOf("OpenDefault", &ReportDesktop::OpenDefault),
    HookSlotOf("ChooseApplication", &ReportDesktop::ChooseApplication),
    HookSlotOf("PickProgram", &ReportDesktop::PickProgram),
    HookSlotOf("StartProgram", &ReportDesktop::StartProgram),
    HookSlotOf("ShowInFolder", &ReportDesktop::ShowInFolder),
    HookSlotOf("ShowProperties", &ReportDesktop::ShowProperties),
    HookSlotOf("ShowInformation", &ReportDesktop::ShowInformation));
static_assert(ListsEveryMember<ReportDesktop>(kReportDesktopSlots));

// 212: opens an existing file (a file entry) or folder (a folder entry).
bool mnTreeviewOeffnenClick(const QString& path, bool isFolder);
// 213: lets the user choose the program for an existing file.
bool mnTreeViewOeffnenMitClick(const QString& path, QWidget* owner);
// 217: the file's folder with the file selected; nothing for a folder.
bool Report_DateipfadOeffnen(const QString& path, bool isFolder);
// 215: the properties of an existing file or folder.
bool mnTreeviewEigenschaftenClick(const QString& path, QWidget* owner);
// The text of our own information window: name, path, size, times,
// permissions.
QString ReportPropertiesText(const QString& path);
// 257 and the middle button: the small menu of these actions at the
// screen point; the chosen action is carried out.
void ShellContextMenu(QWidget* owner, const QString& path, bool isFolder, const QPoint& screenPoint);
