#pragma once

#include "journal/journaloptions.h"
#include "plant/plantoptions.h"

#include <optional>

namespace uac {

// How the bench reaches the plant's broker: plant.conf with `brokerOption` (the command line's,
// empty for none) over it. None when no broker is configured, or when the configuration cannot
// be used; then standard error says why.
std::optional<PlantOptions> plantOptions(const QString &brokerOption);

// The journal's options at start-up: when publishing to a broker, with an outbox that keeps
// the bench's names with each run, written in short batches.
JournalOptions journalOptions(const std::optional<PlantOptions> &plant);

} // namespace uac
