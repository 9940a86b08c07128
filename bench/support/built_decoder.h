// Benchmarks that decode pictures use the decoder process of the same build,
// unless QUELMARO_DECODER names another. The target gets QM_DECODER_PATH from
// qm_bench_uses_decoder (bench/CMakeLists.txt).
#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace qm::bench {

inline void useBuiltDecoder()
{
    if (qEnvironmentVariableIsEmpty("QUELMARO_DECODER")) qputenv("QUELMARO_DECODER", QM_DECODER_PATH);
}

}  // namespace qm::bench
