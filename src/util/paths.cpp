/*
 * Finds the running executable's folder and tests whether a path, with or without wildcards in its
 * last part, matches a visible ordinary file.
 */
#include "util/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace uac {

QString apppath()
{
    // Qt knows the folder only while an application object exists; before that, the kernel's link
    // to the process's executable is read instead.
    const QString folder = QCoreApplication::instance()
        ? QCoreApplication::applicationDirPath()
        : QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
    return QDir::toNativeSeparators(folder);
}

bool fileexists(const QString &path)
{
    try {
        if (path.isEmpty())
            return false;
        const QString normal = QDir::fromNativeSeparators(path);
        const qsizetype slash = normal.lastIndexOf(u'/');
        // Without a slash the index is -1, so the slice starts at 0 and takes the whole path; a
        // trailing slash leaves an empty name, which counts as no file.
        const QString name = normal.sliced(slash + 1);
        if (name.isEmpty())
            return false;

        if (!name.contains(u'*') && !name.contains(u'?')) {
            const QFileInfo info(normal);
            return info.isFile() && !info.isHidden();
        }

        // Only * and ? are wildcards here; a literal [ must not open a character class.
        QString pattern = name;
        // For example "a[1]*" becomes "a[[]1]*".
        pattern.replace(u'[', QStringLiteral("[[]"));
        const QString folder = slash < 0 ? QStringLiteral(".")
            : slash == 0                 ? QStringLiteral("/")
                                         : normal.first(slash);
        // Without QDir::Hidden and QDir::System only ordinary, visible files are listed.
        return !QDir(folder)
                    .entryList(QStringList { pattern }, QDir::Files | QDir::CaseSensitive)
                    .isEmpty();
    } catch (...) {
        return false;
    }
}

} // namespace uac
