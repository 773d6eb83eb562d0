'use strict';

// The background job's sources: the key of sync-config.json and daemon-status.json ("<key>_exit")
// and the hyphenated name used in sync-results.json.
const SOURCES = [
    { key: 'imessage', name: 'imessage' },
    { key: 'browser', name: 'browser' },
    { key: 'calendar', name: 'calendar' },
    { key: 'claude_desktop', name: 'claude-desktop' },
    { key: 'shell_history', name: 'shell-history' },
];

// Accepts either spelling, so switches can use whichever the reader has at hand.
const sourceByName = (text) => SOURCES.find((s) => s.key === text || s.name === text);

module.exports = { SOURCES, sourceByName };
