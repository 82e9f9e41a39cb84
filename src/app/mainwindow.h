#pragma once

#include "link/commands.h"
#include "link/portselection.h"
#include "responses/datalog.h"
#include "responses/measurementstream.h"
#include "responses/receivepath.h"
#include "responses/responseview.h"
#include "stats/liverun.h"

#include <QWidget>
#include <array>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace uac {

class JournalAccess;
class MonitorAccess;
class PlantAccess;
class PortController;
struct JournalOptions;
struct PlantOptions;

// The main window `main`: every control the operator uses, the start-up and closing steps,
// and the values that live as long as the program runs.
class MainWindow : public QWidget, public ResponseView, public PortListView
{
    Q_OBJECT
public:
    // Takes ownership of the port control `rs232`.
    explicit MainWindow(std::unique_ptr<PortController> rs232, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The start-up steps, run before the window is first shown.
    void load();
    // Keeps the journal of runs from now on; before load(), so the first run holds the
    // start-up steps' events. Without it, nothing is journaled.
    void startJournal(const JournalOptions &options);
    // Publishes to the plant's broker from the journal, which must have been started with
    // its outbox; the monitor shows the broker's state.
    void startPlant(const PlantOptions &options);

    // Where 5290.ini is looked for first and saved when this user may write the folder: the
    // program's folder unless a test says otherwise.
    void setSettingsFolder(const QString &folder) { m_settingsFolder = folder; }
    // Where 5290.ini is read and saved otherwise: ~/.config/uacurrent, as the environment
    // names it when the window is made, unless a test says otherwise.
    void setUserSettingsFolder(const QString &folder) { m_userSettingsFolder = folder; }

    int formwidth() const { return m_formwidth; }
    int formheight() const { return m_formheight; }
    PortController &rs232() { return *m_rs232; }
    PortSelection &ports() { return m_ports; }
    ReceivePath &receive() { return m_receive; }
    const DataLog &dataLog() const { return m_log; }
    // Every evaluated measurement, count reset and run event, for views of the run.
    MeasurementStream &stream() { return m_stream; }
    // The monitor window, its run model and the ways to open it.
    MonitorAccess &monitor() { return *m_monitor; }
    // The control chart of the live run.
    LiveControl &control() { return m_liveRun.control(); }
    // Null unless startJournal() was called.
    JournalAccess *journal() const { return m_journal.get(); }
    // Null unless startPlant() was called.
    PlantAccess *plant() const { return m_plant.get(); }

    // Handlers that the controls' events run; public so tests can drive them directly.
    void getportlist();
    // Chooses the list entry `name` as the operator would; false when it is not listed.
    bool choosePort(const QString &name);
    void commandClicked(int index);
    void confirmLimit();
    void confirmPath();
    void resetCounts(int index);
    // The system asked the program to end (SIGTERM, SIGINT, SIGHUP): handles every frame
    // already received, then closes as the operator would, without asking anything.
    void closeOnSignal();

    // ResponseView
    // The limit in force: the text of tlimit when it was last confirmed (at start-up, Enter,
    // leaving the box) or read from the device, so a limit half typed never judges a part.
    QString tlimit() const override;
    void setTlimit(const QString &text) override;
    // The log path in effect: the text of destfile when it was last confirmed (at start-up,
    // Enter, leaving the box), so a path half typed never receives a line.
    QString destfile() const override;
    void setStatus(const QString &text) override;
    QString count(int index) const override;
    void setCount(int index, const QString &text) override;
    void setAdc(int index, const QString &text) override;
    void showVerdict(Verdict verdict) override;
    bool beepEnabled() const override;

    // PortListView
    void clearPorts() override;
    void addPort(const QString &name, const QString &description) override;
    int chosenIndex() const override;
    QString chosenText() const override;
    void setChosenIndex(int index) override;
    void setRefreshCaption(const QString &caption) override;
    void portOpened(const QString &name) override;
    void portClosed(const QString &name) override;
    void reportScan(const QString &text) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    enum class Colour { White, Green, Red };

    void buildControls();
    void setFocusOrder();
    void connectControls();
    void readSettings();
    // What the operator is told about lines the log did not take, if any waited.
    std::optional<QString> saveWaitingLines();
    void onPortLost(const QString &reason);
    void setValueColour(Colour colour);
    bool filterKey(QObject *watched, QKeyEvent *event);
    // Tells the monitor whether the limit box holds a text that is not the limit in force.
    void tellLimitTyped();

    std::unique_ptr<PortController> m_rs232;
    DataLog m_log;
    MeasurementStream m_stream;
    // Follows the stream before anyone who reads it subscribes.
    LiveRun m_liveRun { m_stream };
    PortSelection m_ports;
    ReceivePath m_receive;
    CommandLink m_commands;

    std::array<QLineEdit *, 2> m_adc {};
    std::array<QLineEdit *, 3> m_countbox {};
    std::array<QPushButton *, 2> m_command1 {};
    QLineEdit *m_tlimit = nullptr;
    QLineEdit *m_oktowrite = nullptr;
    QLineEdit *m_destfile = nullptr;
    QLineEdit *m_statusbox = nullptr;
    QComboBox *m_portselect = nullptr;
    QLabel *m_portrefresh = nullptr;
    QCheckBox *m_beepenable = nullptr;

    QString m_logPath;
    QString m_limitInForce;
    bool m_closingOnSignal = false;
    bool m_closing = false;
    QString m_settingsFolder;
    QString m_userSettingsFolder;
    Colour m_valueColour = Colour::White;
    int m_formwidth = 0;
    int m_formheight = 0;
    // Last: these leave the stream before the stream goes.
    std::unique_ptr<JournalAccess> m_journal;
    std::unique_ptr<PlantAccess> m_plant;
    std::unique_ptr<MonitorAccess> m_monitor;
};

} // namespace uac
