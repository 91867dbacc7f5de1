// What a printout put on paper: the text of a PDF file as pdftotext lays it out ("" when the file
// cannot be read or the tool does not answer within 20 s).
#pragma once

#include <QProcess>
#include <QString>

#include <string>

namespace testsupport {

inline std::string pdfText(const QString& pdf)
{
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    if (!p.waitForFinished(20000))
        return {};
    return p.readAllStandardOutput().toStdString();
}

}  // namespace testsupport
