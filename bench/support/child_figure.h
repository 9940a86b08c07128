// A figure measured in a fresh run of this benchmark program (a peak that must
// not include what the parent already holds): the child is started with the
// arguments given and prints the number alone.
#pragma once

#include <QProcessEnvironment>
#include <QStringList>

namespace qm::bench {

// Throws qm::Failure when the child fails or prints no number.
double childFigure(const QStringList& arguments,
                   const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

}  // namespace qm::bench
