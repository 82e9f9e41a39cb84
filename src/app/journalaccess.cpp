#include "app/journalaccess.h"

#include "journal/journaltexts.h"
#include "responses/measurementstream.h"

#include <cstdio>

namespace uac {

namespace {

void sayOnStderr(const QString &text)
{
    if (!text.isEmpty())
        std::fprintf(stderr, "uacurrent: %s\n", text.toLocal8Bit().constData());
}

} // namespace

JournalAccess::JournalAccess(MeasurementStream &stream, const LiveRun &live,
    const JournalOptions &options, const RunName &name)
    : m_stream(stream)
    , m_journal(options)
    , m_recorder(m_journal, live)
{
    QObject::connect(&m_journal, &Journal::stateChanged, &m_journal,
        [](bool, const QString &reason) { sayOnStderr(reason); });
    m_recorder.setRunName(name);
    m_recorder.startRun(m_stream.run());
    m_stream.subscribe(&m_recorder);
}

JournalAccess::~JournalAccess()
{
    closing(false);
}

void JournalAccess::endRun(bool bySignal)
{
    if (m_ended)
        return;
    m_ended = true;
    m_stream.unsubscribe(&m_recorder);
    m_recorder.endRun(bySignal ? journaltexts::endSignal : journaltexts::endClosing);
    // A failure here is told by closing, which tries again.
    m_journal.flush();
}

void JournalAccess::closing(bool bySignal)
{
    if (m_closed)
        return;
    m_closed = true;
    endRun(bySignal);
    if (!m_journal.close())
        sayOnStderr(m_journal.errorString());
}

} // namespace uac
