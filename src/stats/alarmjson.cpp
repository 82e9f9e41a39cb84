#include "stats/alarmjson.h"

#include "stats/controltexts.h"

#include <QJsonValue>
#include <cmath>

namespace uac {

namespace {

const QString keyRules = QStringLiteral("rules");
const QString keyRule = QStringLiteral("rule");
const QString keyName = QStringLiteral("name");
const QString keyText = QStringLiteral("text");
const QString keySubgroup = QStringLiteral("subgroup");
const QString keyValue = QStringLiteral("value");
const QString keyWallMs = QStringLiteral("wallMs");

} // namespace

const QString &ruleSetWord(RuleSet rules)
{
    return rules == RuleSet::Nelson ? controltexts::nelsonWord : controltexts::westernElectricWord;
}

std::optional<RuleSet> ruleSetOfWord(const QString &word)
{
    if (word == controltexts::westernElectricWord)
        return RuleSet::WesternElectric;
    if (word == controltexts::nelsonWord)
        return RuleSet::Nelson;
    return std::nullopt;
}

QJsonObject alarmJson(const ControlAlarm &alarm)
{
    return QJsonObject {
        { keyRules, ruleSetWord(alarm.rules) },
        { keyRule, alarm.rule },
        { keyName, alarm.ruleName() },
        { keyText, alarm.text() },
        { keySubgroup, double(alarm.subgroup) },
        { keyValue, alarm.value },
        { keyWallMs, double(alarm.wallMs) },
    };
}

std::optional<ControlAlarm> alarmFromJson(const QJsonObject &object)
{
    const std::optional<RuleSet> rules = ruleSetOfWord(object.value(keyRules).toString());
    const int rule = object.value(keyRule).toInt();
    if (!rules || rule < 1 || rule > ruleCount(*rules) || !object.value(keyValue).isDouble()
        || !object.value(keySubgroup).isDouble() || !object.value(keyWallMs).isDouble())
        return std::nullopt;
    const double value = object.value(keyValue).toDouble();
    if (!std::isfinite(value))
        return std::nullopt;
    return ControlAlarm { *rules, rule, qint64(object.value(keySubgroup).toDouble()), value,
        qint64(object.value(keyWallMs).toDouble()) };
}

} // namespace uac
