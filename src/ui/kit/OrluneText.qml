import QtQuick

// Every text a screen shows. Its format is plain, so a text from the service, the companion or a
// file shows exactly as written: a tag in it is never drawn as markup and an image it names is
// never fetched. scripts/lib/plain-text-check keeps raw text elements out of the screens. Screen
// readers read it as static text; a control that shows its own label ignores the label's.
Text {
    id: root

    textFormat: Text.PlainText
    Accessible.role: Accessible.StaticText
    Accessible.name: root.text
}
