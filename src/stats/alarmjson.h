#pragma once

#include "stats/runrules.h"

#include <QJsonObject>
#include <QString>
#include <optional>

namespace uac {

// The word a rule set is stored and published under, and back; none for a word not known.
const QString &ruleSetWord(RuleSet rules);
std::optional<RuleSet> ruleSetOfWord(const QString &word);

// An alarm as the journal keeps it and the plant's alarm topic tells it: its rule set, rule,
// name, text, subgroup, value and time.
QJsonObject alarmJson(const ControlAlarm &alarm);
// None for an object that is no such alarm.
std::optional<ControlAlarm> alarmFromJson(const QJsonObject &object);

} // namespace uac
