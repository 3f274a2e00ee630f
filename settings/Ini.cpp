#include "settings/Ini.h"
// Placeholder bodies; the store is built in this file.
void SettingsDictionary::SetCaseInsensitive(bool on) { m_caseInsensitive = on; }
bool SettingsDictionary::Contains(const QString& key) const { return m_values.contains(key); }
QString SettingsDictionary::Value(const QString& key, const QString& d) const { return m_values.value(key, d); }
void SettingsDictionary::SetValue(const QString& key, const QString& value) { m_values[key] = value; }
bool SettingsDictionary::Remove(const QString& key) { return m_values.remove(key) > 0; }
void SettingsDictionary::Clear() { m_values.clear(); m_folded.clear(); }
QStringList SettingsDictionary::Keys() const { return m_values.keys(); }
void SettingsDictionary::SetLoadResult(LoadState s, const QString& p, const QString& e) { m_state = s; m_loadedPath = p; m_loadError = e; }
QString SettingsDictionary::lookupKey(const QString& key) const { return key; }
void ProfileLoadDIC(const QString&, SettingsDictionary& dic) { dic.Clear(); }
QString ProfileGetItemDIC(const QString& s, const QString& k, const QString& d, const SettingsDictionary& dic) { return dic.Value(s + u'|' + k, d); }
void ProfileSaveItemDIC(const QString& s, const QString& k, const QString& v, SettingsDictionary& dic, bool) { dic.SetValue(s + u'|' + k, v); }
bool ProfileSaveDIC(SettingsDictionary&, const QString&, QString&) { return false; }
void ProfileDeleteSectionDIC(const QString&, SettingsDictionary&) {}
void ProfileLoadAndSaveItemDIC(const QString&, const QString&, const QString&, const QString&, bool) {}
void ProfileDeleteSection(const QString&, const QString&) {}
QString ProfileGetItemWide(const QString&, const QString&, const QString& d, const QString&) { return d; }
QString ProfileGetItemWideOLD(const QString&, const QString&, const QString& d, const QString&) { return d; }
