// The main of a benchmark that decodes through the decoder process: it prints
// its figures, or, run as `--peak ARG...` by child_figure, the one peak figure
// of a fresh process. A failure ends it with its description.
#pragma once

#include "built_decoder.h"
#include "platform/core/failure.h"

#include <QCoreApplication>

#include <cstdio>
#include <functional>

namespace qm::bench {

inline int benchMain(int argc, char** argv, int peakArguments, const std::function<int(char** arguments)>& peak,
                     const std::function<int()>& run)
{
    useBuiltDecoder();
    QCoreApplication app(argc, argv);
    try {
        if (argc == 2 + peakArguments && qstrcmp(argv[1], "--peak") == 0) return peak(argv + 2);
        return run();
    } catch (const qm::Failure& f) {
        std::fprintf(stderr, "%s\n", f.what());
        return 1;
    }
}

}  // namespace qm::bench
