/*
 * Checks that the environment, AppState and QSettings all point into a TestHome while it lives and
 * leave it once it is gone. The test runs with the config variable set and unset beforehand,
 * writes a setting inside an inner scope, and compares the state after that scope with the state
 * before it.
 */
#include "AppState.h"
#include "TestHome.h"

#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestHomeTest : public QObject {
    Q_OBJECT

private slots:
    void casesAreIsolatedAndRestored_data() {
        QTest::addColumn<bool>("wasSet");
        QTest::newRow("config folder set before") << true;
        QTest::newRow("config folder unset before") << false;
    }

    void casesAreIsolatedAndRestored() {
        QFETCH(bool, wasSet);
        const QByteArray before = qgetenv("XDG_CONFIG_HOME");
        const QString outside = QDir::tempPath() + u"/orlune-outside-config"_s;
        if (wasSet) {
            qputenv("XDG_CONFIG_HOME", outside.toUtf8());
        } else {
            qunsetenv("XDG_CONFIG_HOME");
        }

        // Declared outside the scope so that the path can still be checked after the temporary
        // home is gone.
        QString settingsFile;
        {
            TestHome home;
            const QString config = home.filePath(u".config"_s);
            QCOMPARE(qEnvironmentVariable("XDG_CONFIG_HOME"), config);
            QCOMPARE(qEnvironmentVariable("HOME"), home.path());
            QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                     config);
            QCOMPARE(AppState::home(), home.path());
            // Destroyed before home, so the pending value is written out while the folder still
            // exists.
            QSettings settings(u"orlune"_s, u"Orlune"_s);
            settings.setValue(u"written"_s, true);
            settingsFile = settings.fileName();
            QVERIFY2(settingsFile.startsWith(config + u'/'), qPrintable(settingsFile));
        }

        QCOMPARE(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"), wasSet);
        if (wasSet) {
            QCOMPARE(qEnvironmentVariable("XDG_CONFIG_HOME"), outside);
        }
        QVERIFY(QSettings(u"orlune"_s, u"Orlune"_s).fileName() != settingsFile);
        QVERIFY(!QFileInfo::exists(settingsFile));
        qputenv("XDG_CONFIG_HOME", before);
    }
};

QTEST_GUILESS_MAIN(TestHomeTest)
#include "tst_testhome.moc"
