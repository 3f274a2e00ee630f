#pragma once
// The fourteen copy-task templates (Kopiervorlage 1 to 14; 0 is none): their
// translated names, their long descriptions, the descriptions of the six
// copy modes, and what each template switches on in a profile.
//
// The texts are fetched in the language loaded at the time of the call, so a
// window fills its arrays when it loads. A template selects its copy mode
// first and then switches on its options in the listed order; it never
// switches anything off and touches no option it does not name.
#include <QList>
#include <QString>
#include <array>

class SettingsDictionary;

constexpr int kCopyTemplateCount = 14;

// Indexed by template number; element 0 is not used.
using CopyTemplateTexts = std::array<QString, kCopyTemplateCount + 1>;
// Indexed by copy mode 0 to 5.
using CopyModeTexts = std::array<QString, 6>;

// names[1] .. names[14]: the translated template names.
void Init_Vorlagen_Name(CopyTemplateTexts& names);
// descriptions[1] .. descriptions[14] and the copy-mode descriptions
// modeDescriptions[0] .. [5]. Lines are joined by CR LF.
void Init_Vorlagen_Beschreibung(CopyTemplateTexts& descriptions, CopyModeTexts& modeDescriptions);

// One profile setting a template switches on: the value stored under
// [Section] Key, or, with AddBits, the value's bits added to the number
// stored there.
struct CopyTemplateSetting {
    QString Section;
    QString Key;
    QString Value;
    bool AddBits = false;
    friend bool operator==(const CopyTemplateSetting&, const CopyTemplateSetting&) = default;
};

struct CopyTemplate {
    int CopyMode = -1; // [General] "CopyMode"; -1 for a number outside 1 to 14
    QList<CopyTemplateSetting> Settings;
};

// What template nr stands for, in the order the editor applies it.
CopyTemplate CopyTemplateDefinition(int nr);

// Applies template nr to a profile's settings as the editor's template
// choice does once the profile is saved: the copy mode, then the settings in
// order. False, changing nothing, for a number outside 1 to 14.
bool ApplyCopyTemplate(int nr, SettingsDictionary& dic);
