'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const { test } = require('node:test');
const { makeHome, run, file, readJson, exists, writeJson } = require('./helpers');

const TOKEN = '.config/orlune-mcp/token';
const KEY = 'mcp_7Qx9LtV2';

test('menu install on macOS writes the login agent', (t) => {
    const home = makeHome(t);
    const result = run(home, ['menu', 'install'], { ORLUNE_COMPANION_PLATFORM: 'macos' });
    assert.equal(result.status, 0, result.stderr);
    const agent = fs.readFileSync(
        file(home, 'Library/LaunchAgents/com.tarnwicklab.orlune-mcp.menu.plist'), 'utf8');
    assert.match(agent, /^<\?xml /);
    assert.match(agent, /<string>com\.tarnwicklab\.orlune-mcp\.menu<\/string>/);
});

test('install-handler creates the handler application with its Info.plist', (t) => {
    const home = makeHome(t);
    const result = run(home, ['install-handler']);
    assert.equal(result.status, 0, result.stderr);
    const app = 'Library/Application Support/orlune-mcp/orlune-mcp-handler.app';
    assert.ok(fs.statSync(file(home, app)).isDirectory());
    const info = fs.readFileSync(file(home, `${app}/Contents/Info.plist`), 'utf8');
    assert.match(info, /<string>orlune-mcp<\/string>/);
});

test('provision stores the key for its owner only and never prints it', async (t) => {
    const cases = [
        { name: 'first key', argument: KEY },
        { name: 'surrounding white space', argument: `  ${KEY}\n` },
        { name: 'replaces a readable older file', argument: KEY, before: { key: 'mcp_old' } },
    ];
    for (const c of cases) {
        await t.test(c.name, (t) => {
            const home = makeHome(t);
            if (c.before) {
                writeJson(home, TOKEN, c.before);
                fs.chmodSync(file(home, TOKEN), 0o644);
            }
            const result = run(home, ['provision', c.argument]);
            assert.equal(result.status, 0, result.stderr);
            assert.deepEqual(readJson(home, TOKEN), { key: KEY });
            assert.equal(fs.statSync(file(home, TOKEN)).mode & 0o777, 0o600);
            assert.ok(!`${result.stdout}${result.stderr}`.includes(KEY));
        });
    }
});

test('provision rejects an empty key and keeps the stored one', async (t) => {
    for (const argument of ['', '   ']) {
        await t.test(JSON.stringify(argument), (t) => {
            const home = makeHome(t);
            writeJson(home, TOKEN, { key: KEY });
            const result = run(home, ['provision', argument]);
            assert.equal(result.status, 1);
            assert.match(result.stderr, /empty/);
            assert.deepEqual(readJson(home, TOKEN), { key: KEY });
        });
    }
    await t.test('no file is created', (t) => {
        const home = makeHome(t);
        assert.equal(run(home, ['provision', '']).status, 1);
        assert.equal(exists(home, TOKEN), false);
    });
});
