#pragma once

#include "OrluneKit.h"
#include "QuickItems.h"
#include "TestHome.h"

#include <QFile>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <optional>

// A test of kit components in a QML scene of its own, in a shown, active window: writeScene()
// from initTestCase(), openScene() from init(), closeScene() from cleanup(). The scene's root
// may count what reaches it in int properties (counter()).
class KitSceneTest : public QObject {
protected:
    std::optional<TestHome> home_;
    std::unique_ptr<QQuickView> view_;
    QTemporaryDir dir_;

    QQuickItem* item(const QString& name) const { return findItem(view_->contentItem(), name); }
    int counter(const char* name) const { return view_->rootObject()->property(name).toInt(); }

    void writeScene(const QByteArray& qml) {
        QFile file(dir_.filePath(QStringLiteral("Scene.qml")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(qml);
    }

    void openScene() {
        home_.emplace();
        view_ = std::make_unique<QQuickView>();
        OrluneKit::prepareEngine(view_->engine());
        view_->setSource(QUrl::fromLocalFile(dir_.filePath(QStringLiteral("Scene.qml"))));
        QVERIFY2(view_->status() == QQuickView::Ready,
                 qPrintable(view_->errors().value(0).toString()));
        view_->show();
        view_->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(view_.get()));
    }

    void closeScene() {
        view_.reset();
        home_.reset();
    }
};
