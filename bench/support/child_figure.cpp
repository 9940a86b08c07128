#include "child_figure.h"

#include "platform/core/failure.h"

#include <QCoreApplication>
#include <QProcess>

namespace qm::bench {

double childFigure(const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    child.waitForFinished(120000);
    bool ok = false;
    const double figure = child.readAllStandardOutput().trimmed().toDouble(&ok);
    if (child.exitCode() != 0 || !ok) throw Failure(kErrInvalidPicture, QStringLiteral("benchmark child failed"));
    return figure;
}

}  // namespace qm::bench
