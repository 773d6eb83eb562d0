#pragma once

#include "JwtFixture.h"
#include "MemorySecretStore.h"
#include "OrluneAuthStore.h"
#include "ServiceOrigin.h"
#include "SignInFlow.h"
#include "TestHome.h"

#include <QStringList>
#include <functional>
#include <utility>

// Stands in for the sign-in client: records each call and keeps its completion, so a test
// decides when and how the "service" answers; answers go to the oldest call waiting.
struct ScriptedSignInClient {
    QStringList calls;
    QList<OrluneAuthClient::CodeCompletion> codeCompletions;
    QList<OrluneAuthClient::SessionCompletion> sessionCompletions;

    SignInFlow::Client client() {
        return {
            .requestCode =
                [this](const QString& email, OrluneAuthClient::CodeCompletion completion) {
                    calls.append(QStringLiteral("requestCode ") + email);
                    codeCompletions.append(std::move(completion));
                },
            .verifyCode =
                [this](const QString& email, const QString& code,
                       OrluneAuthClient::SessionCompletion completion) {
                    calls.append(QStringLiteral("verifyCode ") + email + u' ' + code);
                    sessionCompletions.append(std::move(completion));
                },
            .signInWithApple =
                [this](const QString& identityToken,
                       OrluneAuthClient::SessionCompletion completion) {
                    calls.append(QStringLiteral("signInWithApple ") + identityToken);
                    sessionCompletions.append(std::move(completion));
                },
        };
    }

    void answerCode(const std::optional<OrluneAuthClient::ClientError>& error = std::nullopt) {
        codeCompletions.takeFirst()(error);
    }
    void answerSession(const OrluneAuthClient::SessionResult& result) {
        sessionCompletions.takeFirst()(result);
    }
};

// A platform with Sign in with Apple whose sheet the test finishes.
struct FakeAppleSignIn final : AppleSignInProvider {
    bool available = true;
    QList<QWindow*> anchors;
    std::function<void(AppleAuthorization)> completion;

    bool isAvailable() const override { return available; }
    void authorize(QWindow* anchor, std::function<void(AppleAuthorization)> done) override {
        anchors.append(anchor);
        completion = std::move(done);
    }
    void finish(AppleAuthorization authorization) {
        std::exchange(completion, nullptr)(std::move(authorization));
    }
};

// A session the service issues, valid for an hour.
inline OrluneSession issuedSession(bool hasAppAccess) {
    return {.token = JwtFixture::expiringIn(3600),
            .email = QStringLiteral("juno@example.net"),
            .username = QStringLiteral("juno"),
            .hasAppAccess = hasAppAccess};
}

// What each sign-in case starts from: a home of its own, a keyring in memory behind
// OrluneAuthStore, the service's origin, the scripted calls and an Apple sheet.
struct SignInFixture {
    TestHome home;
    MemorySecretStore store;
    ScriptedSignInClient script;
    // The sheet handed out by appleProvider(), owned by whoever took it.
    FakeAppleSignIn* apple = nullptr;

    SignInFixture() {
        OrluneAuthStore::setBackend(&store);
        ServiceOrigin::set(QUrl(QStringLiteral("https://orlune.example")));
    }
    ~SignInFixture() { OrluneAuthStore::setBackend(nullptr); }
    SignInFixture(const SignInFixture&) = delete;
    SignInFixture& operator=(const SignInFixture&) = delete;

    std::unique_ptr<AppleSignInProvider> appleProvider() {
        auto provider = std::make_unique<FakeAppleSignIn>();
        apple = provider.get();
        return provider;
    }
};
