#pragma once

#include <QQmlNetworkAccessManagerFactory>

// The network access of the app's QML engines. Screens load only bundled resources (qrc: and
// local files, which the engine reads without a network manager), so every manager this makes
// fails every request at once, without a connection: a URL that came with the service's data can
// never be fetched, whatever a screen does with it. The engine calls create() on its own threads.
class RefusingNetworkFactory : public QQmlNetworkAccessManagerFactory {
public:
    QNetworkAccessManager* create(QObject* parent) override;
};
