'use strict';
const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');

// Readers (the app polls some of these files several times a second) must never see half a
// file, so every file is written next to its place and renamed over it.
function writeWhole(file, content, { mode = 0o644, dirMode = 0o755 } = {}) {
    const dir = path.dirname(file);
    fs.mkdirSync(dir, { recursive: true, mode: dirMode });
    const temp = path.join(
        dir, `.${path.basename(file)}.${process.pid}.${crypto.randomBytes(4).toString('hex')}.tmp`);
    try {
        // Created with its final mode, so a secret is never readable by others, not even briefly.
        const fd = fs.openSync(temp, 'wx', mode);
        try {
            fs.writeFileSync(fd, content);
            fs.fchmodSync(fd, mode);
            fs.fsyncSync(fd);
        } finally {
            fs.closeSync(fd);
        }
        fs.renameSync(temp, file);
    } catch (error) {
        fs.rmSync(temp, { force: true });
        throw error;
    }
}

function writeJson(file, value, options) {
    writeWhole(file, `${JSON.stringify(value)}\n`, options);
}

// { missing: true } when there is no file, { value } for parsed JSON, { error } otherwise.
function readJson(file) {
    let text;
    try {
        text = fs.readFileSync(file, 'utf8');
    } catch (error) {
        if (error.code === 'ENOENT') {
            return { missing: true };
        }
        return { error: error.message };
    }
    try {
        return { value: JSON.parse(text) };
    } catch (error) {
        return { error: `not valid JSON (${error.message})` };
    }
}

const isObject = (value) => typeof value === 'object' && value !== null && !Array.isArray(value);

module.exports = { writeWhole, writeJson, readJson, isObject };
