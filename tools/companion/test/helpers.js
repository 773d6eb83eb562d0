'use strict';
const { spawn, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const CLI = path.resolve(__dirname, '..', 'bin', 'orlune-mcp.js');
const ISO_MS_Z = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z$/;

// A fresh home per test, removed when the test ends.
function makeHome(t) {
    const home = fs.mkdtempSync(path.join(os.tmpdir(), 'orlune-companion-'));
    t.after(() => fs.rmSync(home, { recursive: true, force: true }));
    return home;
}

// The caller's own switches must not leak into a test.
function environment(home, switches = {}) {
    const env = Object.fromEntries(
        Object.entries(process.env).filter(([name]) => !name.startsWith('ORLUNE_COMPANION_')));
    if (home === undefined) {
        delete env.HOME;
    } else {
        env.HOME = home;
    }
    return { ...env, ...switches };
}

function run(home, args, switches = {}, { timeout = 30000 } = {}) {
    const result = spawnSync(process.execPath, [CLI, ...args], {
        env: environment(home, switches),
        encoding: 'utf8',
        timeout,
    });
    const { status, stdout, stderr, error } = result;
    return { status, stdout, stderr, error };
}

// Resolves with the same shape as run() once the process has ended.
function start(home, args, switches = {}) {
    const child = spawn(process.execPath, [CLI, ...args], { env: environment(home, switches) });
    let stdout = '';
    let stderr = '';
    child.stdout.on('data', (chunk) => (stdout += chunk));
    child.stderr.on('data', (chunk) => (stderr += chunk));
    return new Promise((resolve) => {
        child.on('close', (status) => resolve({ status, stdout, stderr }));
    });
}

const file = (home, relative) => path.join(home, ...relative.split('/'));
const readJson = (home, relative) => JSON.parse(fs.readFileSync(file(home, relative), 'utf8'));
const exists = (home, relative) => fs.existsSync(file(home, relative));

function writeJson(home, relative, value) {
    const target = file(home, relative);
    fs.mkdirSync(path.dirname(target), { recursive: true });
    fs.writeFileSync(target, typeof value === 'string' ? value : JSON.stringify(value));
}

function createChatDb(home) {
    writeJson(home, 'Library/Messages/chat.db', 'SQLite format 3\0');
}

module.exports = {
    ISO_MS_Z, makeHome, run, start, file, readJson, exists, writeJson, createChatDb,
};
