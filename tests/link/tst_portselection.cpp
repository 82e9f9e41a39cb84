/*
 * Drives PortSelection against a fake port controller and a fake list view, with no hardware and
 * no window. A scan tries COM1 to COM99 at 9600 and lists the ports that open; a choice from the
 * list then opens one port at 115200. The tests play the operator: they write view.index and call
 * selectionChanged themselves, because the fake view signals nothing. Results are read from the
 * controller's recorded calls, the view's fields and the collected messages, so a test clears the
 * recorded calls before a step whose calls it checks.
 */
#include "../fakes/fakeportcontroller.h"
#include "link/portselection.h"
#include "util/messages.h"

#include <QTest>

using uac::PortSelection;
using uac::test::FakePortController;

namespace {

// The port list as plain data.
class FakeListView : public uac::PortListView
{
public:
    QStringList entries;
    QStringList descriptions;
    int index = -1;
    QString caption = QStringLiteral("Port");
    QStringList captions;
    QStringList reports;

    void clearPorts() override
    {
        entries.clear();
        descriptions.clear();
        index = -1;
    }
    void addPort(const QString &name, const QString &description) override
    {
        entries << name;
        descriptions << description;
        // The first entry added becomes the chosen one, as in a QComboBox, so a filled list has a
        // choice from the start.
        if (index < 0)
            index = 0;
    }
    int chosenIndex() const override { return index; }
    // QList::value gives an empty string for index -1, so an empty list needs no check here.
    QString chosenText() const override { return entries.value(index); }
    void setChosenIndex(int i) override { index = i; }
    void setRefreshCaption(const QString &text) override
    {
        caption = text;
        // The caption field keeps just the latest text; this list also keeps the passing
        // "Scanning...".
        captions << text;
    }
    void reportScan(const QString &text) override { reports << text; }
};

struct Message
{
    QString title;
    QString text;
    int mode;
};

// Scans, then lets the operator choose list entry `index`.
void scanAndChoose(PortSelection &ports, FakeListView &view, int index)
{
    // The scan refills the list and ends on index 0, so the choice has to be written after it.
    ports.getportlist();
    view.index = index;
    ports.selectionChanged();
}

} // namespace

class TestPortSelection : public QObject
{
    Q_OBJECT

    QList<Message> m_messages;

private slots:
    void initTestCase()
    {
        // Collects each message instead of showing it and returns at once, so no test waits for an
        // answer.
        uac::setMessageHandler([this](const QString &title, const QString &text, int mode) {
            m_messages.append({ title, text, mode });
            return true;
        });
    }
    // Qt Test runs this before each test function and each data row, so message counts start from
    // 0.
    void init() { m_messages.clear(); }

    // Ports that are there but will not open are named with the remedy; others stay silent.
    void unusablePortsAreNamed()
    {
        FakePortController rs232;
        rs232.available = { QStringLiteral("COM1") };
        rs232.refused = { { QStringLiteral("COM2"), uac::PortOpenError::Cause::NoPermission },
            { QStringLiteral("COM5"), uac::PortOpenError::Cause::InUse },
            { QStringLiteral("COM7"), uac::PortOpenError::Cause::Unusable } };
        FakeListView view;
        PortSelection ports(rs232, view, [] {});
        ports.getportlist();
        QCOMPARE(view.entries, (QStringList { QStringLiteral("Select"), QStringLiteral("COM1") }));
        // One report covers the whole scan, its ports joined by semicolons; COM7 was refused too
        // but is left out.
        QCOMPARE(view.reports,
            QStringList { QStringLiteral(
                "Not listed: COM2 (/dev/fake/COM2): no permission; add the user to the "
                "group dialout, then log in again; COM5 (/dev/fake/COM5): in use by "
                "another program") });
        QVERIFY(m_messages.isEmpty());

        rs232.refused.clear();
        ports.getportlist();
        // A scan with nothing to name sends no report, not an empty one, so the count stays at 1.
        QCOMPARE(view.reports.size(), 1);
    }

    void scan_data()
    {
        QTest::addColumn<QStringList>("available");
        QTest::addColumn<QStringList>("unreadable");
        QTest::addColumn<QStringList>("listed");

        // clang-format off
        QTest::newRow("no port opens") << QStringList() << QStringList() << QStringList { "Select" };
        // The names go into a set, which has no order, and sorting them as text would put COM10
        // before COM3.
        QTest::newRow("ports listed in number order") << QStringList { "COM10", "COM3" } << QStringList()
                                                      << QStringList { "Select", "COM3", "COM10" };
        QTest::newRow("first and last port") << QStringList { "COM99", "COM1" } << QStringList()
                                             << QStringList { "Select", "COM1", "COM99" };
        // Opening is what decides: COM7 opens, so failing to read its status afterwards does not
        // take it off the list.
        QTest::newRow("status unreadable after open is listed") << QStringList { "COM7" } << QStringList { "COM7" }
                                                               << QStringList { "Select", "COM7" };
        // clang-format on
    }

    void scan()
    {
        QFETCH(QStringList, available);
        QFETCH(QStringList, unreadable);
        FakePortController rs232;
        rs232.available = QSet<QString>(available.begin(), available.end());
        rs232.unreadableStatus = QSet<QString>(unreadable.begin(), unreadable.end());
        FakeListView view;
        int yields = 0;
        PortSelection ports(rs232, view, [&] { ++yields; });

        ports.getportlist();

        QTEST(view.entries, "listed");
        QCOMPARE(view.index, 0);
        QCOMPARE(view.captions, (QStringList { "Scanning...", "Port" }));
        QCOMPARE(rs232.opens().size(), 99);
        QCOMPARE(rs232.opens().first(), QStringLiteral("open COM1 9600,n,8,1"));
        QCOMPARE(rs232.opens().last(), QStringLiteral("open COM99 9600,n,8,1"));
        // One yield for each of the 99 ports and two more; adding or dropping a yield in the scan
        // changes this number.
        QCOMPARE(yields, 101);
        QVERIFY(!ports.portopen());
        QVERIFY(m_messages.isEmpty());
        // The first description belongs to "Select", so it is skipped before counting the ports.
        QCOMPARE(view.descriptions.mid(1).size(), available.size());
        if (!available.isEmpty())
            QCOMPARE(view.descriptions.at(1), QStringLiteral("/dev/fake/") + view.entries.at(1));
    }

    void choosingAPortOpensItAtFullSpeed()
    {
        FakePortController rs232;
        rs232.available = { QStringLiteral("COM3"), QStringLiteral("COM4") };
        FakeListView view;
        PortSelection ports(rs232, view, [] {});
        ports.getportlist();
        rs232.calls.clear();

        view.index = 1;
        ports.selectionChanged();
        // A close comes first even though the scan left no port open. The same order on the next
        // choice lets COM3 go before COM4 is opened.
        QCOMPARE(rs232.calls, (QStringList { "close", "open COM3 115200,n,8,1" }));
        QVERIFY(ports.portopen());

        rs232.calls.clear();
        view.index = 2;
        ports.selectionChanged();
        QCOMPARE(rs232.calls, (QStringList { "close", "open COM4 115200,n,8,1" }));

        rs232.calls.clear();
        view.index = 0;
        ports.selectionChanged();
        QCOMPARE(rs232.calls, QStringList { "close" });
        QVERIFY(!ports.portopen());

        // "Select" again with no port open touches nothing.
        rs232.calls.clear();
        ports.selectionChanged();
        QVERIFY(rs232.calls.isEmpty());
        QVERIFY(m_messages.isEmpty());
    }

    void openFailureIsShownAndReturnsToSelect()
    {
        FakePortController rs232;
        rs232.available = { QStringLiteral("COM3"), QStringLiteral("COM4") };
        FakeListView view;
        PortSelection ports(rs232, view, [] {});
        scanAndChoose(ports, view, 1);
        QVERIFY(ports.portopen());

        rs232.available.remove(QStringLiteral("COM4")); // unplugged since the scan
        rs232.calls.clear();
        view.index = 2;
        ports.selectionChanged();

        // COM3 is already closed when COM4 fails, and it is not opened again, so the failure
        // leaves no port open.
        QCOMPARE(rs232.calls, (QStringList { "close", "open COM4 115200,n,8,1" }));
        QCOMPARE(m_messages.size(), 1);
        QCOMPARE(m_messages[0].title, QStringLiteral("Com port open error"));
        QCOMPARE(m_messages[0].text, QStringLiteral("COM4: no such port"));
        QCOMPARE(m_messages[0].mode, 0);
        // The test had set index 2; PortSelection itself must put it back, or the list would show
        // a port that is not open.
        QCOMPARE(view.index, 0);
        QVERIFY(!ports.portopen());
    }

    void rescanClosesTheOpenPort()
    {
        FakePortController rs232;
        rs232.available = { QStringLiteral("COM3") };
        FakeListView view;
        PortSelection ports(rs232, view, [] {});
        scanAndChoose(ports, view, 1);
        rs232.calls.clear();

        ports.getportlist();
        // The first close releases the operator's port before any port is tried, and the last call
        // being a close means that nothing is opened after it.
        QCOMPARE(rs232.calls.first(), QStringLiteral("close"));
        QCOMPARE(rs232.calls.last(), QStringLiteral("close"));
        QCOMPARE(view.index, 0);
        QVERIFY(!ports.portopen());
        QVERIFY(rs232.openName.isEmpty());
    }

    void eventsDuringAScanAreRefused()
    {
        FakePortController rs232;
        rs232.available = { QStringLiteral("COM3"), QStringLiteral("COM50") };
        FakeListView view;
        // The callback is written before the selection object exists, so it goes through this
        // pointer, which is set before the scan starts.
        PortSelection *selection = nullptr;
        bool nestedDone = false;
        PortSelection ports(rs232, view, [&] {
            // Half way through, the operator clicks "Port" again and picks COM3.
            if (!nestedDone && view.entries.size() == 2) {
                // Two entries are "Select" and COM3, so COM50 is still to come. The flag is set
                // before the nested calls, so that a yield inside them could not start this step
                // again.
                nestedDone = true;
                selection->getportlist();
                view.index = 1;
                selection->selectionChanged();
            }
        });
        selection = &ports;
        ports.getportlist();
        QVERIFY(nestedDone);
        QCOMPARE(view.entries, (QStringList { "Select", "COM3", "COM50" }));
        // A nested scan that was let in would raise the count above 99, and a nested choice that
        // was let in would leave COM3 open.
        QCOMPARE(rs232.opens().size(), 99);
        QVERIFY(!ports.portopen());
        QCOMPARE(view.index, 0);
    }

    void lostPortReturnsToSelect()
    {
        FakePortController rs232;
        rs232.available = { QStringLiteral("COM3") };
        FakeListView view;
        PortSelection ports(rs232, view, [] {});
        scanAndChoose(ports, view, 1);
        // Puts the controller in the state of a port that is already closed. The calls are cleared
        // afterwards, so one found at the end could only come from portLost, which must make none.
        rs232.closeport();
        rs232.calls.clear();

        ports.portLost();
        QVERIFY(!ports.portopen());
        QCOMPARE(view.index, 0);
        QVERIFY(rs232.calls.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPortSelection)
#include "tst_portselection.moc"
