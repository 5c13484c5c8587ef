#include "platform/TrayWatch.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QMetaObject>

#include <cstdlib>
#include <xcb/xcb.h>

namespace platform {

namespace {

const QString kWatcherName = QStringLiteral("org.kde.StatusNotifierWatcher");

// The screen number of the display the program talks to (":0.1" is screen 1), as the X connection
// takes it from DISPLAY.
int screenNumber() {
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype colon = display.lastIndexOf(':');
    const qsizetype dot = display.indexOf('.', colon + 1);
    if (colon < 0 || dot < 0) {
        return 0;
    }
    bool ok = false;
    const int screen = display.mid(dot + 1).toInt(&ok);
    return ok && screen >= 0 ? screen : 0;
}

xcb_atom_t atomOf(xcb_connection_t* connection, xcb_intern_atom_cookie_t cookie) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

} // namespace

TrayWatch::TrayWatch(QObject* parent) : QObject(parent) {}

TrayWatch::~TrayWatch() {
    if (QCoreApplication::instance() != nullptr) {
        stopFiltering();
    }
}

bool TrayWatch::Start() {
    if (started_) {
        return found_;
    }
    started_ = true;
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr) {
        found_ = true; // not X11: the tray icon waits for a tray itself
        return true;
    }

    // The answer from the bus comes through the event loop; nothing waits for it.
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected() && bus.interface() != nullptr) {
        auto* asked = new QDBusPendingCallWatcher(
            bus.interface()->asyncCall(QStringLiteral("NameHasOwner"), kWatcherName), this);
        connect(asked, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
            const QDBusPendingReply<bool> reply = *call;
            if (reply.isValid() && reply.value()) {
                found();
            }
            call->deleteLater();
        });
    }

    // Both names are asked for before either answer is awaited: one round trip to the server.
    const QByteArray selection = "_NET_SYSTEM_TRAY_S" + QByteArray::number(screenNumber());
    const xcb_intern_atom_cookie_t selectionCookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(selection.size()), selection.constData());
    const xcb_intern_atom_cookie_t managerCookie = xcb_intern_atom(connection, 0, 7, "MANAGER");
    selectionAtom_ = atomOf(connection, selectionCookie);
    managerAtom_ = atomOf(connection, managerCookie);
    if (selectionAtom_ == XCB_ATOM_NONE || managerAtom_ == XCB_ATOM_NONE) {
        found_ = true; // the server did not answer: the tray icon is left to find its tray
        return true;
    }
    // Watched before the owner is asked for, so that a tray starting in between is not missed.
    QCoreApplication::instance()->installNativeEventFilter(this);
    filtering_ = true;
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selectionAtom_), nullptr);
    const bool there = owner == nullptr || owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    if (there) {
        stopFiltering();
        found_ = true;
    }
    return there;
}

bool TrayWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/) {
    if (found_ || eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
        const auto* client = static_cast<const xcb_client_message_event_t*>(message);
        if (client->format == 32 && client->type == managerAtom_ && client->data.data32[1] == selectionAtom_) {
            found();
        }
    }
    return false; // Qt sees the event too
}

void TrayWatch::found() {
    if (found_) {
        return;
    }
    found_ = true;
    stopFiltering();
    // From the event loop: the tray icon is not made inside the handling of an X event.
    QMetaObject::invokeMethod(this, &TrayWatch::Found, Qt::QueuedConnection);
}

void TrayWatch::stopFiltering() {
    if (filtering_) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
        filtering_ = false;
    }
}

} // namespace platform
