#pragma once

#include "DevService.h"
#include "MemorySecretStore.h"
#include "OrluneAuthStore.h"
#include "ServiceOrigin.h"
#include "TestHome.h"

// The stand-in service running, a home of the test's own and the sample account signed in through
// an in-memory keyring: for view-models that talk to the service over real HTTP. Check
// service().isRunning() before going on.
class SignedInService {
public:
    SignedInService() {
        OrluneAuthStore::setBackend(&store_);
        ServiceOrigin::set(service_.origin());
        OrluneAuthStore::save({.token = service_.token(),
                               .email = QStringLiteral("juno.whitlock@example.net"),
                               .username = QStringLiteral("juno"),
                               .hasAppAccess = true});
    }
    ~SignedInService() { OrluneAuthStore::setBackend(nullptr); }
    SignedInService(const SignedInService&) = delete;
    SignedInService& operator=(const SignedInService&) = delete;

    DevService& service() { return service_; }

private:
    DevService service_;
    TestHome home_;
    MemorySecretStore store_;
};
