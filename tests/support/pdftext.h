#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace uac::test {

// How pdftotext gives the text: laid out as on the page (pages ended by form feeds), or as it
// flows, every run of spaces and line ends one space.
enum class PdfText { Laid, Flowing };

// The text of the PDF file at `path` as pdftotext reads it; empty when it cannot.
inline QString pdfFileText(const QString &path, PdfText shape = PdfText::Laid)
{
    QStringList arguments { QStringLiteral("-enc"), QStringLiteral("UTF-8"), path,
        QStringLiteral("-") };
    if (shape == PdfText::Laid)
        arguments.prepend(QStringLiteral("-layout"));
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), arguments);
    if (!pdftotext.waitForFinished(60000) || pdftotext.exitCode() != 0)
        return {};
    QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    // The page sets "ff", "fi" and their like as one glyph, which pdftotext gives back as one
    // character: read as the letters they stand for, as a reader does.
    for (char16_t ligature = 0xFB00; ligature <= 0xFB06; ++ligature)
        text.replace(QChar(ligature), QChar(ligature).decomposition());
    return shape == PdfText::Flowing ? text.simplified() : text;
}

// The text of `pdf`, written first as report.pdf into `folder`.
inline QString pdfText(const QByteArray &pdf, const QString &folder, PdfText shape = PdfText::Laid)
{
    const QString path = folder + QStringLiteral("/report.pdf");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return {};
    file.close();
    return pdfFileText(path, shape);
}

} // namespace uac::test
