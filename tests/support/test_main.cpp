// Shared main of the test programs: a QApplication on the offscreen platform and
// a fatal-failure handler that records instead of ending the process.
#include "platform/core/call_log.h"
#include "platform/core/failure.h"
#include "support/fixture.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LC_ALL", "C.UTF-8");
    // The test programs live below the build tree's top, where the decoder process is.
    if (qEnvironmentVariableIsEmpty("QUELMARO_DECODER")) qputenv("QUELMARO_DECODER", QM_DECODER_PATH);
    QApplication app(argc, argv);
    qm::CallLog::setRecording(true);  // the tests count the platform calls
    qm::SetFatalHandler([](const qm::Failure& f) { qm::test::lastFatal() = f.number(); });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
