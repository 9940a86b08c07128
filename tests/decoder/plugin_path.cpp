// Before main, so that the decoder process these tests start finds the
// test-only image plugin.
#include <QByteArray>
#include <QtGlobal>

static const bool kPluginPathSet = [] {
    qputenv("QT_PLUGIN_PATH", QByteArray(QM_TEST_PLUGIN_DIR));
    return true;
}();
