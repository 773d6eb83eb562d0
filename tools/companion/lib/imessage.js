'use strict';
const fs = require('node:fs');
const { writeJson } = require('./files');
const paths = require('./paths');

function databaseReadable() {
    let fd;
    try {
        fd = fs.openSync(paths.chatDb(), 'r');
        return fs.fstatSync(fd).isFile();
    } catch {
        return false;
    } finally {
        if (fd !== undefined) {
            fs.closeSync(fd);
        }
    }
}

// The wording the app looks for when it decides to probe Full Disk Access again.
const unreadableMessage = () => `unable to open database file ${paths.chatDb()}`;

function recordSync(at) {
    writeJson(paths.imessageState(), { last_sync_at: at });
}

module.exports = { databaseReadable, unreadableMessage, recordSync };
