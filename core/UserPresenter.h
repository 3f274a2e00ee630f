#pragma once
// What the libraries below the windows tell or ask the user: a notice, a
// yes/no question, a line of text to enter, a choice among answers that ends
// itself after a time-out, what to do with a file changed on both sides. They call the presenter the program installed at
// its start and get the answer back when the call returns; how the question
// is drawn (a box of the window library, or nothing at all where nobody can
// answer) is the presenter's business. Without one installed, the headless
// presenter answers.
//
// A box is described in the classic message-box encoding: the style number
// (button set, icon, default button) and the result codes below.
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

class QObject;

// The style number in the classic encoding.
namespace MsgBoxStyle {
constexpr int OkOnly = 0;
constexpr int OkCancel = 1;
constexpr int AbortRetryIgnore = 2;
constexpr int YesNoCancel = 3;
constexpr int YesNo = 4;
constexpr int RetryCancel = 5;
constexpr int ButtonMask = 0x0F;
constexpr int Critical = 16;
constexpr int Question = 32;
constexpr int Exclamation = 48;
constexpr int Information = 64;
constexpr int IconMask = 0x70;
constexpr int UserIcon = 0x80;
constexpr int DefButton2 = 0x100;
constexpr int DefButton3 = 0x200;
constexpr int DefButton4 = 0x300;
constexpr int DefButtonMask = 0x300;
constexpr int TopMost = 0x40000;
} // namespace MsgBoxStyle

// The codes a box answers.
namespace MsgBoxResult {
constexpr int NotShown = 0;
constexpr int Ok = 1;
constexpr int Cancel = 2;
constexpr int Abort = 3;
constexpr int Retry = 4;
constexpr int Ignore = 5;
constexpr int Yes = 6;
constexpr int No = 7;
constexpr int TimedOut = 3; // the countdown ended the box, whatever its buttons
} // namespace MsgBoxResult

// One box: the text, the style number, the caption (empty: the program's
// title), a picture of the program's resources in place of the style's icon,
// the seconds until it closes itself (0: never), whether it stays above other
// windows, the default button (2..4) and the window it belongs to (an opaque
// owner; null: none). (Every field has its own initializer, so that a
// designated list that leaves some out draws no missing-initializer
// warning.)
struct UserBox {
    QString Prompt = {};
    int Style = 0;
    QString Title = {};
    QString IconName = {};
    int Timeout = 0;
    bool Topmost = false;
    int DefaultButton = 0;
    QObject* Owner = nullptr;
};

// One line of text to enter: the prompt, the caption, the text it starts with
// and the checks the entry must pass before it may be confirmed; the field's
// tooltip (empty: none). Every field has its own initializer, as UserBox's.
struct UserTextRequest {
    QString Prompt = {};
    QString Title = {};
    QString DefaultText = {};
    QString ToolTip = {};
    bool Trim = false;
    bool CheckForValidFilename = false;
    bool CheckForValidEmail = false;
    bool AllowNumbersOnly = false;
    int MaxLength = 0;
    bool IsFileName = false;
    bool IsRename = false;
    QObject* Owner = nullptr;
};

// What is done with a file conflict: the answer of the conflict dialog and
// the profile's [FileConflict] "Action", stored as these numbers in the order
// the profile editor lists them.
enum ConflictAnswer : quint8 {
    ConflictAnswerNoCopy = 0,
    ConflictAnswerCopySource = 1,
    ConflictAnswerCopyTarget = 2,
    ConflictAnswerMakeCopies = 3,
    ConflictAnswerRenameAndMakeCopies = 4,
    ConflictAnswerRenameBoth = 5,
};

// One file conflict of a run: the two files, the conflict code (the walk's
// or the preview's; empty: none given) and its explanation, and what the
// dialog compares. Dates are date values; reference dates are -1 when the
// reference list holds no entry.
struct ConflictDialogRequest {
    QString SourcePath;
    QString TargetPath;
    QString ConflictCode;
    QString Explanation;
    double SourceDate = 0;
    double SourceCreationDate = 0;
    qint64 SourceSize = 0;
    double TargetDate = 0;
    double TargetCreationDate = 0;
    qint64 TargetSize = 0;
    double SourceReferenceDate = -1;
    double TargetReferenceDate = -1;
};

class UserPresenter {
public:
    virtual ~UserPresenter() = default;
    // True when somebody can see a box and answer it.
    virtual bool CanAsk() const = 0;
    // Shows the box and returns the code of the answer that ended it
    // (MsgBoxResult); NotShown when it could not be shown.
    virtual int Show(const UserBox& box) = 0;
    // The text entered; empty after Cancel.
    virtual QString AskText(const UserTextRequest& request) = 0;
    // The action chosen for a file conflict (a ConflictAnswer);
    // ConflictAnswerNoCopy where nobody chooses.
    virtual quint8 AskConflict(const ConflictDialogRequest& request) = 0;
};

// Answers what nobody can be asked: every box NotShown (a choice its
// fallback), every text empty, every conflict 0; the texts of boxes and
// text requests go to the log it is given.
class HeadlessPresenter : public UserPresenter {
public:
    explicit HeadlessPresenter(std::function<void(const QString&)> log = {}) : m_log(std::move(log)) {}
    bool CanAsk() const override { return false; }
    int Show(const UserBox& box) override;
    QString AskText(const UserTextRequest& request) override;
    quint8 AskConflict(const ConflictDialogRequest&) override { return ConflictAnswerNoCopy; }

private:
    std::function<void(const QString&)> m_log;
};

// The presenter the program installed; the headless one while none is.
UserPresenter& Presenter();
// Installs a presenter (null puts the headless one back) and hands back the
// one it replaces.
std::unique_ptr<UserPresenter> SetPresenter(std::unique_ptr<UserPresenter> presenter);

// A notice with the style's buttons (Information: OK); returns its answer.
int Notice(const QString& text, int style, const QString& title = QString(), QObject* owner = nullptr);
// A yes/no question (YesNo | Question); true for Yes.
bool AskYesNo(const QString& text, const QString& title = QString(), QObject* owner = nullptr);
// A choice among the box's answers that only somebody present can make:
// where nobody can answer, the fallback without showing anything.
int Choose(const UserBox& box, int fallback);
