#include "ui/HelpNames.h"
#include "core/ErrorHandler.h"
#include "settings/Language.h"

#include <QHash>

namespace {

constexpr long kGerman = 7;

struct PageRow {
    const char* German;
    const char* English;
};

// Each German page once; both sides without the ".htm" they all end in.
constexpr PageRow kPages[] = {
    // no common start
    {"anleitungen_index", "guides_index"},
    {"beschreibung", "description"},
    {"datensicherungsmethoden", "backup-methods"},
    {"faq", "faq"},
    {"fortschrittsanzeige", "progress-indicator"},
    {"grundbegriffe", "basic-concepts"},
    {"hauptfenster", "main-window"},
    {"hilfedatei", "help-file"},
    {"index", "index"},
    {"installation", "installation"},
    {"kommandozeile", "command-line"},
    {"menueleiste", "menu-bar"},
    {"optimierung", "optimization"},
    {"profil-assistent", "profile-assistant"},
    {"profil-liste", "profile-list"},
    {"profil-verkettungsmanager", "profile-chaining-manager"},
    {"profil-verknuepfung", "profile-shortcut"},
    {"profile-import", "profile-import"},
    {"profile", "profiles"},
    {"programmfunktionen", "features"},
    {"protokoll", "log"},
    {"rozoduzar", "rozoduzar"},
    {"report", "report"},
    {"reportlegende", "report-legend"},
    {"software-empfehlungen", "software-recommendations"},
    {"systemanforderungen", "system-requirements"},
    {"tastaturkuerzel", "keyboard-shortcuts"},
    {"tipps-tricks", "tips-tricks"},
    {"wichtige-hinweise", "important-notes"},
    {"zeitumstellung", "daylight-saving-time"},
    // "optionen_" / "options_"
    {"optionen_allgemein", "options_general"},
    {"optionen_index", "options_index"},
    {"optionen_kopiervorgang", "options_copy-operation"},
    {"optionen_kopiervorschau", "options_copy-preview"},
    {"optionen_layout", "options_layout"},
    {"optionen_mail-server", "options_mail-server"},
    {"optionen_ordnervorlagen", "options_folder-templates"},
    {"optionen_profil-liste", "options_profile-list"},
    {"optionen_profile", "options_profiles"},
    {"optionen_protokolle", "options_logs"},
    {"optionen_report", "options_report"},
    {"optionen_reportfarben", "options_report-colors"},
    {"optionen_sicherheit", "options_security"},
    {"optionen_sounds", "options_sounds"},
    {"optionen_zeitformat", "options_time-format"},
    {"optionen_zip-datenkompression", "options_zip-compression"},
    // "profil-eigenschaften_" / "profile-properties_"
    {"profil-eigenschaften_dateiattribute", "profile-properties_file-attributes"},
    {"profil-eigenschaften_dateifilter-ordnerfilter", "profile-properties_file-folder-filter"},
    {"profil-eigenschaften_datensicherheit", "profile-properties_data-protection"},
    {"profil-eigenschaften_email", "profile-properties_email"},
    {"profil-eigenschaften_externe-aktionen", "profile-properties_external-actions"},
    {"profil-eigenschaften_index", "profile-properties_index"},
    {"profil-eigenschaften_info", "profile-properties_info"},
    {"profil-eigenschaften_kopiermethode", "profile-properties_copy-method"},
    {"profil-eigenschaften_kopiermodus", "profile-properties_copy-mode"},
    {"profil-eigenschaften_kopiermodus-benutzerdefiniert", "profile-properties_copy-mode-custom"},
    {"profil-eigenschaften_kopiermodus-sicherung", "profile-properties_copy-mode-backup"},
    {"profil-eigenschaften_kopiermodus-sicherung-zip-datenkompression", "profile-properties_copy-mode-backup-zip-compression"},
    {"profil-eigenschaften_kopiermodus-synchronisieren-dateikonflikt", "profile-properties_copy-mode-sync-file-conflict"},
    {"profil-eigenschaften_kopiermodus-synchronisieren-master", "profile-properties_copy-mode-sync-master"},
    {"profil-eigenschaften_kopiermodus-synchronisieren-referenzliste", "profile-properties_copy-mode-sync-reference-file"},
    {"profil-eigenschaften_kopiermodus-synchronisieren-strukturkonflikt", "profile-properties_copy-mode-sync-structure-conflict"},
    {"profil-eigenschaften_kopieroptionen", "profile-properties_copy-options"},
    {"profil-eigenschaften_kopierregeln", "profile-properties_copy-rules"},
    {"profil-eigenschaften_kopierversuche", "profile-properties_copy-attempts"},
    {"profil-eigenschaften_kopiervorschau", "profile-properties_copy-preview"},
    {"profil-eigenschaften_laufwerke-verbinden", "profile-properties_map-network-drives"},
    {"profil-eigenschaften_loeschregeln", "profile-properties_deletion-rules"},
    {"profil-eigenschaften_optionen-allgemein", "profile-properties_general-options"},
    {"profil-eigenschaften_ordnerfilter-assistent", "profile-properties_folder-filter-assistant"},
    {"profil-eigenschaften_ordneroptionen", "profile-properties_folder-options"},
    {"profil-eigenschaften_profilverkettung", "profile-properties_profile-chaining"},
    {"profil-eigenschaften_programme-starten", "profile-properties_start-programs"},
    {"profil-eigenschaften_protokoll", "profile-properties_log"},
    {"profil-eigenschaften_quellordner-zielordner", "profile-properties_source-destination-folder"},
    {"profil-eigenschaften_quellordner-zielordner-optionen", "profile-properties_source-destination-folder-options"},
    {"profil-eigenschaften_remote-verbindung-herstellen", "profile-properties_establish-remote-connection"},
    {"profil-eigenschaften_visual-basic-skripte-ausfuehren", "profile-properties_execute-vbs-scripts"},
    {"profil-eigenschaften_windows-dienste-steuern", "profile-properties_control-windows-services"},
    // "referenz_" / "reference_"
    {"referenz_active-setup", "reference_active-setup"},
    {"referenz_dateiattribute", "reference_file-attributes"},
    {"referenz_fehlermeldungen", "reference_error-messages"},
    {"referenz_platzhalter", "reference_placeholders"},
    {"referenz_platzhalter-datum-uhrzeit", "reference_placeholders-date-time"},
    {"referenz_regex-regulaere-ausdruecke", "reference_regex-regular-expressions"},
    {"referenz_windows-benennungskonventionen", "reference_windows-naming-conventions"},
    {"referenz_windows-umgebungsvariablen", "reference_windows-environment-variables"},
    // "scheduler_" / "scheduler_"
    {"scheduler_index", "scheduler_index"},
    {"scheduler_protokoll", "scheduler_log"},
    {"scheduler_berichte", "scheduler_reports"},
    {"scheduler_task-import", "scheduler_task-import"},
    // "scheduler_optionen_" / "scheduler_options_"
    {"scheduler_optionen_allgemein", "scheduler_options_general"},
    {"scheduler_optionen_email", "scheduler_options_email"},
    {"scheduler_optionen_index", "scheduler_options_index"},
    {"scheduler_optionen_layout", "scheduler_options_layout"},
    {"scheduler_optionen_mail-server", "scheduler_options_mail-server"},
    {"scheduler_optionen_protokoll", "scheduler_options_log"},
    {"scheduler_optionen_startart", "scheduler_options_start-type"},
    {"scheduler_optionen_startzeitraum", "scheduler_options_start-period"},
    {"scheduler_optionen_task", "scheduler_options_task"},
    // "scheduler_task-eigenschaften_" / "scheduler_task-properties_"
    {"scheduler_task-eigenschaften_email", "scheduler_task-properties_email"},
    {"scheduler_task-eigenschaften_index", "scheduler_task-properties_index"},
    {"scheduler_task-eigenschaften_profile", "scheduler_task-properties_profiles"},
    {"scheduler_task-eigenschaften_startart", "scheduler_task-properties_start-type"},
    {"scheduler_task-eigenschaften_startzeit", "scheduler_task-properties_start-time"},
    {"scheduler_task-eigenschaften_startzeitraum", "scheduler_task-properties_start-period"},
    {"scheduler_task-eigenschaften_taskende", "scheduler_task-properties_task-end"},
    {"scheduler_task-eigenschaften_tasklauf", "scheduler_task-properties_task-run"},
    {"scheduler_task-eigenschaften_taskstart", "scheduler_task-properties_task-start"},
    // "service-tool_" / "service-tool_"
    {"service-tool_index", "service-tool_index"},
    {"service-tool_optionen", "service-tool_options"},
    {"service-tool_setup", "service-tool_setup"},
    {"service-tool_status", "service-tool_status"},
    // "tools_" / "tools_"
    {"tools_daten-export", "tools_data-export"},
    {"tools_daten-import", "tools_data-import"},
    {"tools_file-lock-analyzer", "tools_file-lock-analyzer"},
    {"tools_kopiermethoden-benchmark", "tools_copy-method-benchmark"},
    {"tools_protokoll-manager", "tools_log-manager"},
    {"tools_spracheditor", "tools_language-editor"},
    {"tools_update-tool", "tools_update-tool"},
    {"tools_zip-dateimanager", "tools_zip-file-manager"},
};

const QHash<QString, QString>& pageTable()
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        for (const PageRow& r : kPages)
            t.insert(QString::fromLatin1(r.German) + QStringLiteral(".htm"),
                     QString::fromLatin1(r.English) + QStringLiteral(".htm"));
        return t;
    }();
    return table;
}

} // namespace

QString EnglishHelpPage(const QString& germanPage) { return pageTable().value(germanPage); }

int HelpPageCount() { return int(pageTable().size()); }

void HelpFileCheckHTMLfileName(QString& name)
{
    QString anchor;
    qsizetype hash = -1;
    try {
        if (LanguageId() == kGerman)
            return;
        hash = name.indexOf(u'#');
        if (hash >= 0) {
            anchor = name.mid(hash);
            name.truncate(hash);
        }
        const QString english = EnglishHelpPage(name);
        if (!english.isEmpty())
            name = english;
        if (!anchor.isEmpty() && !name.contains(u'#'))
            name += anchor;
    } catch (const std::exception& e) {
        Fehlerbehandlung(QStringLiteral("HelpFileCheckHTMLfileName"), QStringLiteral("modHelp"), 0,
                         AppErrorFromException(e, QStringLiteral("modHelp")), {name, anchor, qlonglong(hash)});
    }
}
