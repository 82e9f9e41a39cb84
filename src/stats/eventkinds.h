#pragma once

#include "responses/measurementstream.h"

#include <QString>
#include <optional>

namespace uac {

// The word an event of `kind` is stored under in the journal and published under on the
// broker's event topic; empty for the kinds the run model lists but nobody stores.
const QString &eventKindWord(EventKind kind);
// The kind stored under `word`; none for a word this version does not know.
std::optional<EventKind> eventKindOfWord(const QString &word);

// What an event is stored and published with: its text, or the limit of a limit's event.
QString eventStoredText(const RunEvent &event);
// The limit an event of a limit's kind was stored with; none when it holds no number.
std::optional<double> storedLimit(const QString &storedText);
bool isLimitKind(EventKind kind);

} // namespace uac
