/*
 * Builds the shared notifier on the first call to instance().
 */
#include "OrluneNotifications.h"

OrluneNotifications* OrluneNotifications::instance() {
    static OrluneNotifications notifications;
    return &notifications;
}
