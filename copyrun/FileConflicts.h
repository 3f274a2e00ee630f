#pragma once
// Helpers of the handling of file conflicts, shared by the copy run's walk,
// the conflict dialog and the report windows: asking the user what to do with
// one conflicting file, renaming the two files of a conflict by the profile's
// name templates, the explanation of a conflict code, starting the external
// compare program and finding the word processor for document types.
//
// The compare program is started with an argument list: its parameter
// template is split into arguments first and "%1" and "%2" are then replaced
// inside each argument, so a path reaches the program as one argument
// whatever blanks or quotes it holds.
#include "copyrun/ReportNodes.h"
#include "core/UserPresenter.h"

#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

class QObject;
struct RunStatistics;

// Asks the user what to do with one conflicting file (the request as its
// caller filled it, core/UserPresenter.h) and returns the action number
// (0 no copy .. 5 rename both). An empty code becomes "99" when neither side
// has a reference date (both -1), else "22"; the explanation is the code's
// (GetDateiInfo); for "99" (added on both sides) the reference dates are
// -1. The presenter shows the question; the scheduler service shows nothing
// and answers 0, and so does an unexpected error.
quint8 AskUserForAction(ConflictDialogRequest request);

// The explanation of a conflict or decision code; empty for codes without one.
QString GetDateiInfo(long code);

// The new name a template gives for a file name: "%1" the name without its
// last extension, "%2" the extension without the dot (empty without one),
// then environment variables expanded.
QString ConflictFileName(const QString& nameTemplate, const QString& fileName);
// Whether the name is one that the template gives for some file name, that
// is, a file that a conflict resolution named already.
bool IsConflictFileName(const QString& nameTemplate, const QString& fileName);

// Renames the source file (mode 0), the target file (1) or both, target
// first (2), in their own folders by the templates; an existing file of the
// new name is never replaced. A failure is logged, counted as an error of
// the profile in the run's statistics, and the other file is still handled. After a rename the side's node, when given, shows the new
// name (as rich text with [Report] "UnicodeSupport") and holds it in its
// "name" cell.
void QZ_umbenennen(RunStatistics& statistics, const QString& sourceTemplate, const QString& targetTemplate,
                   const QString& targetPath, const QString& sourcePath, const QString& targetFileName,
                   const QString& sourceFileName, int mode, const ReportNodeRef& sourceNode = {},
                   const ReportNodeRef& targetNode = {});

// Starts the compare program of the options with the two files, without
// waiting. A template without "%1" or "%2" and a missing program are shown
// to the user; a failed start is not.
void StartFileCompareApp(const QString& firstFile, const QString& secondFile, QObject* owner);

// The word processor that documents of the configured types are compared in.
struct WordProcessor {
    QString Program; // the program file
};
// The word processor a document of this extension (without the dot) is
// compared in: none, since no word processor here offers a comparison the
// program can start; [Options] "FileCompareWordExtensions" is still read and
// saved.
std::optional<WordProcessor> GetWordObject(const QString& extension);
