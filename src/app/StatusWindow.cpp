/*
 * Mirrors the app's state in a small window by pulling the icon state and menu items from the app
 * again after each menu rebuild, keeping no copy of its own beyond what the widgets show.
 */
#include "StatusWindow.h"

#include "OrbIcon.h"
#include "OrluneMenuApp.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

StatusWindow::StatusWindow(OrluneMenuApp* app, QMenu* menu)
    : QWidget(nullptr, Qt::Window), app_(app), orb_(new QLabel(this)), header_(new QLabel(this)) {
    setWindowTitle(QStringLiteral("Orlune"));
    setFixedWidth(340);

    auto* title = new QLabel(QStringLiteral("Orlune"), this);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSize(titleFont.pointSize() + 2);
    title->setFont(titleFont);
    header_->setAccessibleName(QStringLiteral("Sync status"));
    header_->setWordWrap(true);

    auto* menuButton = new QPushButton(QStringLiteral("Menu"), this);
    menuButton->setAccessibleName(QStringLiteral("Orlune menu"));
    // The button does not take ownership of the menu, so whoever passed it in keeps it alive.
    menuButton->setMenu(menu);

    auto* text = new QVBoxLayout;
    text->addWidget(title);
    text->addWidget(header_);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(12);
    row->addWidget(orb_, 0, Qt::AlignTop);
    row->addLayout(text, 1);
    row->addWidget(menuButton, 0, Qt::AlignVCenter);

    connect(app, &OrluneMenuApp::menuRebuilt, this, &StatusWindow::refresh);
    // The signal only covers later rebuilds; without this call the orb and status line stay blank
    // until the next one.
    refresh();
}

void StatusWindow::refresh() {
    const QColor normal = palette().color(QPalette::WindowText);
    orb_->setPixmap(OrbIcon::make(tintFor(app_->iconState(), normal)).pixmap(36, 36));
    orb_->setToolTip(toolTipFor(app_->iconState()));
    // Index 1 is the second menu entry; with fewer than two, value() yields a default item instead
    // of reading out of range.
    header_->setText(app_->menuItems().value(1).title);
}
