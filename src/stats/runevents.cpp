#include "stats/runevents.h"

#include "stats/eventkinds.h"

#include <algorithm>

namespace uac {

RunEventLog::RunEventLog(qsizetype capacity)
    : m_capacity(std::max<qsizetype>(1, capacity))
{ }

namespace {

// The text with every run of digits as one mark: what stays of it when its figures change.
QString withoutFigures(const QString &text)
{
    QString words;
    words.reserve(text.size());
    bool inFigure = false;
    for (const QChar c : text) {
        const bool digit = c.isDigit();
        if (!digit)
            words += c;
        else if (!inFigure)
            words += u'#';
        inFigure = digit;
    }
    return words;
}

} // namespace

bool isRepeatOf(
    EventKind kind, const QString &text, EventKind previousKind, const QString &previousText)
{
    if (kind != previousKind)
        return false;
    if (text == previousText)
        return true;
    switch (kind) {
    case EventKind::Status:
    case EventKind::Broker:
    case EventKind::Journal:
        return withoutFigures(text) == withoutFigures(previousText);
    default:
        return false;
    }
}

void RunEventLog::add(EventKind kind, const QString &text, qint64 wallMs, bool continuesLast)
{
    add(RunEventEntry { kind, text, wallMs, wallMs, 1 }, continuesLast);
}

void RunEventLog::add(
    EventKind kind, const QString &text, qint64 firstWallMs, qint64 lastWallMs, qint64 repeats)
{
    add(RunEventEntry { kind, text, firstWallMs, lastWallMs, repeats }, false);
}

void RunEventLog::add(const RunEventEntry &entry, bool continuesLast)
{
    if (!m_entries.empty()) {
        RunEventEntry &newest = m_entries.front();
        if (continuesLast ? entry.kind == newest.kind
                          : isRepeatOf(entry.kind, entry.text, newest.kind, newest.text)) {
            newest.text = entry.text;
            newest.lastWallMs = entry.lastWallMs;
            newest.repeats += entry.repeats;
            return;
        }
    }
    m_entries.push_front(entry);
    ++m_added;
    if (qsizetype(m_entries.size()) > m_capacity) {
        m_entries.pop_back();
        ++m_dropped;
    }
}

bool EventRepeats::add(const RunEvent &event)
{
    // Compared as stored: a limit's events differ by their limit, not by a text they lack.
    const QString text = eventStoredText(event);
    if (m_last
        && (event.continuesLast ? event.kind == m_last->kind
                                : isRepeatOf(event.kind, text, m_last->kind, m_last->text))) {
        ++m_streak.repeats;
        m_streak.lastWallMs = event.wallMs;
        m_streak.text = text;
        return true;
    }
    m_last = Told { event.kind, text };
    m_streak = Streak { 1, event.wallMs, text };
    return false;
}

void EventRepeats::clear()
{
    m_last.reset();
    m_streak = Streak {};
}

} // namespace uac
