#pragma once
// The end of a profile and of a copy run: the profile's report mail, the
// run's totals and final lines, and the clean-up after every run, also after
// an unexpected failure.
//
// The final line speaks for the whole run: "Kopiervorgang gestoppt." when any
// of its profiles was stopped or cancelled, even when the last one finished.
#include <QString>
#include <QtGlobal>

enum class StartMode : int;
struct WalkState;

// Whether a report mail goes out after a run of the kind: runKind 0 a copy
// run, 2 the processing of a copy preview, together with how the process was
// started ([Email] SendEmailWhen bits).
bool MailRunKindAdmitted(int sendEmailWhen, int runKind, StartMode start, bool schedulerService);
// Whether the send rule ([Email] SendRule) lets the mail go.
bool MailSendRuleAdmits(int sendRule, qint32 errorCount, bool changesMade);

// The profile's report mail; clears ChangesMade once the send rule was
// evaluated (in the run's context). A mail that cannot be sent never changes
// the error count.
void KVEmailVersenden(WalkState& state, qint32& errorCount, qint32& runKind);

// Steps after the last profile: totals, final lines, the host window, the
// drives of "-rh". The last line says the run was stopped when the last
// profile ended stopped or a stop came after its last look at the run (the
// files it put in place stay); an earlier profile that was stopped shows in
// its own lines and the error count.
void FinishRun(WalkState& state, qint64 runErrors);

// Back to the idle state: no current profile, normal priority, no checksum
// provider, run state 0, no moved-from folders, no tray animation.
void Init_Kopiervorgang_Ende(WalkState& state);
