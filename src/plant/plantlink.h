#pragma once

#include "plant/planttexts.h"

#include <QObject>

namespace uac {

// The bench's link to the plant's broker as the rest of the program sees it.
namespace PlantLink {
Q_NAMESPACE

// Connected: measurements go out. Waiting: they wait in the journal for the broker, or for a
// journal that cannot be read now. Refused: the broker or the settings refuse the bench.
enum class State { Waiting, Connected, Refused };
Q_ENUM_NS(State)

// The word the panel and the run's events say for `state`.
inline const QString &stateWord(State state)
{
    return state == State::Connected ? planttexts::stateConnected
        : state == State::Refused    ? planttexts::stateRefused
                                     : planttexts::stateWaiting;
}

} // namespace PlantLink

} // namespace uac
