#pragma once

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <algorithm>
#include <functional>

// The names of every accessible object of the window, as a screen reader walks them.
inline QStringList accessibleNames(QQuickWindow* window) {
    QStringList names;
    const std::function<void(QAccessibleInterface*, int)> collect = [&](QAccessibleInterface* node,
                                                                        int depth) {
        if (!node || depth > 100) {
            return;
        }
        names << node->text(QAccessible::Name);
        for (int i = 0; i < node->childCount(); ++i) {
            collect(node->child(i), depth + 1);
        }
    };
    collect(QAccessible::queryAccessibleInterface(window), 0);
    return names;
}

// The texts a window shows that a screen reader cannot read: each visible text item's text that
// no accessible object of the window names (a control's name holds its label, a row's name its
// parts). Texts without a letter or digit (ticks, arrows, dots) are decoration and left out.
inline QStringList unreadTexts(QQuickWindow* window) {
    const QStringList names = accessibleNames(window);
    QStringList unread;
    const std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        if (!item->isVisible() || item->opacity() == 0) {
            return;
        }
        const QString text = item->property("text").toString().trimmed();
        const bool words =
            std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
        if (item->inherits("QQuickText") && words &&
            std::none_of(names.begin(), names.end(),
                         [&](const QString& name) { return name.contains(text); })) {
            unread << text;
        }
        for (QQuickItem* child : item->childItems()) {
            walk(child);
        }
    };
    walk(window->contentItem());
    return unread;
}
