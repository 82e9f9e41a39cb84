// What --export of a long run costs: the real program writes the CSV of a run of
// --measurements measurements from a journal written here. Its peak resident memory is read
// from the system when it exits. Prints "export_measurements", "export_ms", "export_bytes" and
// "export_peak_rss_kb" for bench/run.

#include "pastjournal.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

using namespace uac::bench;

namespace {

// Runs `program` with `arguments` and returns its peak resident memory in kilobytes, or -1
// when it could not be run or did not exit with 0.
long peakOfRun(const QByteArray &program, const QList<QByteArray> &arguments)
{
    std::vector<char *> argv { const_cast<char *>(program.constData()) };
    for (const QByteArray &argument : arguments)
        argv.push_back(const_cast<char *>(argument.constData()));
    argv.push_back(nullptr);
    // Its line on standard output is not one of the benchmark's.
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned
        = ::posix_spawn(&pid, program.constData(), &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    rusage usage {};
    if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("The memory and time of --export of a long run."));
    parser.addHelpOption();
    const QCommandLineOption measurementsOption(QStringLiteral("measurements"),
        QStringLiteral("measurements of the exported run (default: 3000000)"),
        QStringLiteral("count"), QStringLiteral("3000000"));
    parser.addOption(measurementsOption);
    parser.process(app);
    const qint64 measurements = parser.value(measurementsOption).toLongLong();
    if (measurements <= 0) {
        std::fprintf(stderr, "uacurrent-bench-export: give a positive number\n");
        return 2;
    }

    QTemporaryDir folder;
    if (!writeJournal(folder.filePath(QStringLiteral("journal.sqlite")), 0, 0, measurements)) {
        std::fprintf(stderr, "uacurrent-bench-export: the journal could not be written\n");
        return 1;
    }
    qputenv("UACURRENT_JOURNAL", QFile::encodeName(folder.path()));
    const QString csv = folder.filePath(QStringLiteral("run.csv"));
    QElapsedTimer timer;
    timer.start();
    const long peakKb
        = peakOfRun(UACURRENT_PATH, { "--export", "last", "-o", QFile::encodeName(csv) });
    const qint64 exportMs = timer.elapsed();
    if (peakKb < 0) {
        std::fprintf(stderr, "uacurrent-bench-export: the export failed\n");
        return 1;
    }
    std::printf("export_measurements: %lld\n", measurements);
    std::printf("export_ms: %lld\n", exportMs);
    std::printf("export_bytes: %lld\n", QFileInfo(csv).size());
    std::printf("export_peak_rss_kb: %ld\n", peakKb);
    return 0;
}
