#pragma once

#include "plant/plantoptions.h"

#include <QString>
#include <optional>

namespace uac {

// Reads how the bench reaches the plant's broker: plant.conf, and the broker named on the
// command line, which wins. Publishing is off unless a broker is named. The password comes
// from the file that password_file names, which only its owner may read, or from the
// environment; never from the command line.
class PlantConfig
{
public:
    // ~/.config/uacurrent/plant.conf
    static QString defaultPath();

    // Reads `path` (a missing file holds nothing) and `brokerOption` (empty: none given). False
    // when the configuration cannot be used, errorString() saying why. True otherwise, with
    // options() set when a broker is named.
    bool read(const QString &path, const QString &brokerOption);

    const std::optional<PlantOptions> &options() const { return m_options; }
    QString errorString() const { return m_error; }

private:
    bool fail(const QString &reason);

    std::optional<PlantOptions> m_options;
    QString m_error;
};

} // namespace uac
