#pragma once

#include <QString>

namespace uac::devsim {

// The entry COMn in the port folder: a symbolic link to the current pseudo-terminal.
class PortLink
{
public:
    PortLink(const QString &folder, const QString &name);
    ~PortLink();

    QString path() const { return m_path; }

    // Points the link at target, replacing a link left behind by an earlier run; the switch is
    // atomic, so an opener never finds the entry missing halfway.
    // False when it cannot, errorString() saying why.
    bool install(const QString &target);
    QString errorString() const { return m_errorString; }
    // Removes the link, but only while it still points where this object put it.
    void remove();

private:
    QString m_folder;
    QString m_path;
    QString m_target;
    QString m_errorString;
};

} // namespace uac::devsim
