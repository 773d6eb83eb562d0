#include "OrluneAuthStore.h"

#include "BackgroundJobs.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QThreadPool>
#include <array>

namespace {

using Status = OrluneAuthStore::Status;

struct Memory {
    SecretStore* backend = nullptr;
    bool loaded = false;
    std::optional<OrluneSession> session;
    // Bumped by every change of the session, so an outcome that a later change overtook is
    // dropped instead of undoing it.
    quint64 revision = 0;
    QList<std::function<void()>> waiting;
};

Memory& memory() {
    static Memory value;
    return value;
}

// Keyring calls run one at a time, in the order the user caused them (a sign-out must not
// overtake the sign-in before it), on a thread of their own, so a prompt the user leaves open
// never holds a job slot. Never destroyed: quitting must not wait for a prompt.
QThreadPool& keyringThread() {
    static QThreadPool* const pool = [] {
        auto* created = new QThreadPool;
        created->setMaxThreadCount(1);
        created->setExpiryTimeout(-1);
        return created;
    }();
    return *pool;
}

// Runs `work` against the store and `done` with its result on the main thread: in place when
// the store answers at once, else on the keyring thread with the result queued back.
template <typename Work, typename Done> void run(SecretStore* store, Work work, Done done) {
    if (!store->blocks()) {
        done(work(store));
        return;
    }
    keyringThread().start([store, work = std::move(work), done = std::move(done)]() mutable {
        BackgroundJobs::onMainThread(
            QCoreApplication::instance(),
            [done = std::move(done), result = work(store)]() mutable { done(std::move(result)); });
    });
}

const std::array<QLatin1StringView, 3> accounts = {
    OrluneAuthStore::tokenAccount, OrluneAuthStore::emailAccount, OrluneAuthStore::usernameAccount};

// Token first: if the process stops half-way, what is left no longer counts as a session.
Status removeAll(SecretStore* store) {
    for (QLatin1StringView account : accounts) {
        const Status status = store->remove(OrluneAuthStore::service, account);
        if (status != Status::ok) {
            return status;
        }
    }
    return Status::ok;
}

Status writeAll(SecretStore* store, const OrluneSession& session) {
    const std::array<QString, 3> values = {session.token, session.email, session.username};
    for (size_t i = 0; i < accounts.size(); ++i) {
        // Delete first so that exactly one item per account remains.
        Status status = store->remove(OrluneAuthStore::service, accounts[i]);
        if (status == Status::ok) {
            status = store->write(OrluneAuthStore::service, accounts[i], values[i]);
        }
        if (status != Status::ok) {
            // A token without its e-mail would still count as a session at the next launch.
            if (i > 0) {
                removeAll(store);
            }
            return status;
        }
    }
    return Status::ok;
}

std::optional<OrluneSession> readAll(SecretStore* store) {
    const SecretStore::Read token = store->read(OrluneAuthStore::service, accounts[0]);
    if (token.status != Status::ok || !token.value) {
        return std::nullopt;
    }
    // Stop at the first refusal: each read could raise its own unlock prompt.
    const SecretStore::Read email = store->read(OrluneAuthStore::service, accounts[1]);
    const SecretStore::Read username = email.status == Status::ok
                                           ? store->read(OrluneAuthStore::service, accounts[2])
                                           : SecretStore::Read{};
    return OrluneSession{.token = *token.value,
                         .email = email.value.value_or(QString()),
                         .username = username.value.value_or(QString())};
}

void finishLoading() {
    Memory& state = memory();
    state.loaded = true;
    for (const std::function<void()>& action : std::exchange(state.waiting, {})) {
        action();
    }
}

double nowSeconds() {
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

// The token when the session is usable. An expired one signs the user out and is removed with
// the rest of the session; an empty one fails the gate but stays.
std::optional<QString> usableToken() {
    const std::optional<OrluneSession>& session = memory().session;
    if (!session || session->token.isEmpty()) {
        return std::nullopt;
    }
    if (OrluneAuthStore::isExpired(session->token, nowSeconds())) {
        OrluneAuthStore::clear();
        return std::nullopt;
    }
    return session->token;
}

} // namespace

namespace OrluneAuthStore {

void setBackend(SecretStore* store) {
    Memory& state = memory();
    state.backend = store;
    state.loaded = false;
    state.session.reset();
    ++state.revision;
}

void load(std::function<void()> done) {
    Memory& state = memory();
    if (done) {
        state.waiting.append(std::move(done));
    }
    if (state.backend == nullptr) {
        finishLoading();
        return;
    }
    const quint64 revision = state.revision;
    run(state.backend, readAll, [revision](const std::optional<OrluneSession>& session) {
        Memory& now = memory();
        // A sign-in or sign-out since the read knows better than what was read.
        if (now.revision == revision) {
            now.session = session;
        }
        finishLoading();
    });
}

bool isLoaded() {
    return memory().loaded;
}

void whenLoaded(std::function<void()> action) {
    if (memory().loaded) {
        action();
    } else {
        memory().waiting.append(std::move(action));
    }
}

void save(const OrluneSession& session, Completion done) {
    Memory& state = memory();
    const quint64 revision = ++state.revision;
    if (state.backend == nullptr) {
        if (done) {
            done(Status::unavailable);
        }
        return;
    }
    OrluneSession kept = session;
    kept.hasAppAccess = false;
    run(
        state.backend, [kept](SecretStore* store) { return writeAll(store, kept); },
        [revision, kept, done = std::move(done)](Status status) {
            Memory& now = memory();
            if (status == Status::ok && now.revision == revision) {
                now.session = kept;
                now.loaded = true;
            }
            if (done) {
                done(status);
            }
        });
}

void clear(Completion done) {
    Memory& state = memory();
    ++state.revision;
    state.session.reset();
    if (state.backend == nullptr) {
        if (done) {
            done(Status::unavailable);
        }
        return;
    }
    run(state.backend, removeAll, [done = std::move(done)](Status status) {
        if (done) {
            done(status);
        }
    });
}

std::optional<QString> loadToken() {
    return usableToken();
}

bool isAuthenticated() {
    return usableToken().has_value();
}

bool hasPayload(const QString& token) {
    return token.split(u'.', Qt::SkipEmptyParts).size() >= 2;
}

bool isExpired(const QString& token, double nowSeconds) {
    if (!hasPayload(token)) {
        return true;
    }
    const QStringList pieces = token.split(u'.', Qt::SkipEmptyParts);
    // base64url to standard Base64 with its padding; a character outside the alphabet (any
    // non-ASCII one included) then fails the strict decode.
    QByteArray payload = pieces.at(1).toLatin1();
    payload.replace('-', '+').replace('_', '/');
    payload.append(QByteArray((4 - payload.size() % 4) % 4, '='));
    const auto decoded =
        QByteArray::fromBase64Encoding(payload, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        return false;
    }
    const QJsonDocument document = QJsonDocument::fromJson(decoded.decoded);
    if (!document.isObject()) {
        return false;
    }
    const QJsonValue exp = document.object().value(QLatin1StringView("exp"));
    if (!exp.isDouble()) {
        return false;
    }
    return nowSeconds * 1000.0 - 30000.0 > exp.toDouble() * 1000.0;
}

} // namespace OrluneAuthStore
