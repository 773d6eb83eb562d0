'use strict';
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { test } = require('node:test');
const {
    ISO_MS_Z, makeHome, run, file, readJson, exists, writeJson, createChatDb,
} = require('./helpers');

const RUNNER = 'Library/Application Support/orlune-mcp/daemon-run.sh';
const SYNC_AGENT = 'Library/LaunchAgents/com.tarnwicklab.orlune-mcp.sync.plist';
const APPLIED = 'Library/Application Support/orlune-mcp/applied-config.json';

// The launchd side; the Linux side has its own file.
const MACOS = { ORLUNE_COMPANION_PLATFORM: 'macos' };

const SOURCE_KEYS = ['imessage', 'browser', 'calendar', 'claude_desktop', 'shell_history'];

const config = (interval, enabled, extra = {}) => ({
    interval_hours: interval,
    sources: Object.fromEntries(SOURCE_KEYS.map((key) => [key, enabled.includes(key)])),
    auto_update: false,
    ...extra,
});

function startInterval(home) {
    const agent = fs.readFileSync(file(home, SYNC_AGENT), 'utf8');
    return Number(/<key>StartInterval<\/key>\s*<integer>(\d+)<\/integer>/.exec(agent)[1]);
}

test('daemon install writes a runner that needs no PATH and an agent naming orlune-sync', (t) => {
    // A copy in a folder whose name needs quoting in the runner script.
    const parent = fs.mkdtempSync(path.join(os.tmpdir(), "orlune companion's "));
    t.after(() => fs.rmSync(parent, { recursive: true, force: true }));
    const copy = path.join(parent, 'companion');
    for (const part of ['bin', 'lib', 'package.json']) {
        fs.cpSync(path.join(__dirname, '..', part), path.join(copy, part), { recursive: true });
    }
    const home = makeHome(t);
    createChatDb(home);
    writeJson(home, '.orlune/sync-config.json', config(12, ['imessage']));
    const cli = path.join(copy, 'bin', 'orlune-mcp.js');
    const install = spawnSync(process.execPath, [cli, 'daemon', 'install'],
        { env: { HOME: home, PATH: '/usr/bin:/bin', ...MACOS }, encoding: 'utf8' });
    assert.equal(install.status, 0, install.stderr);

    const agent = fs.readFileSync(file(home, SYNC_AGENT), 'utf8');
    assert.match(agent, /<string>[^<]*orlune-sync<\/string>/);
    assert.equal(startInterval(home), 12 * 3600);

    // The scheduler's PATH need not lead to node.
    const runner = spawnSync('/bin/bash', [file(home, RUNNER)],
        { env: { HOME: home, PATH: '/nonexistent' }, encoding: 'utf8' });
    assert.equal(runner.status, 0, runner.stderr);
    assert.equal(readJson(home, '.orlune/daemon-status.json').imessage_exit, 0);
});

test('a background run reports every enabled source and only those', async (t) => {
    const cases = [
        {
            name: 'no configuration, Messages database present',
            chatDb: true,
            exits: { imessage: 0 },
        },
        {
            name: 'no configuration, no Messages database',
            chatDb: false,
            exits: { imessage: 1 },
            messages: { imessage: /unable to open database/ },
        },
        {
            name: 'chosen sources with one switched to fail',
            chatDb: false,
            config: config(4, ['browser', 'claude_desktop', 'shell_history']),
            switches: { ORLUNE_COMPANION_FAIL_SOURCES: 'claude-desktop' },
            exits: { browser: 0, claude_desktop: 1, shell_history: 0 },
        },
        {
            name: 'fail switch naming sources either way',
            chatDb: true,
            config: config(4, ['imessage', 'calendar', 'shell_history']),
            switches: { ORLUNE_COMPANION_FAIL_SOURCES: 'imessage, shell-history' },
            exits: { imessage: 1, calendar: 0, shell_history: 1 },
        },
        {
            name: 'invalid configuration falls back to the defaults',
            chatDb: true,
            config: '{"interval_hours": 4',
            exits: { imessage: 0 },
        },
        {
            name: 'every source off',
            chatDb: true,
            config: config(4, []),
            exits: {},
        },
    ];
    for (const c of cases) {
        await t.test(c.name, (t) => {
            const home = makeHome(t);
            if (c.chatDb) {
                createChatDb(home);
            }
            if (c.config !== undefined) {
                writeJson(home, '.orlune/sync-config.json', c.config);
            }
            const result = run(home, ['daemon', 'run'], c.switches);
            const failed = Object.values(c.exits).includes(1);
            assert.equal(result.status, failed ? 1 : 0, result.stderr);

            const status = readJson(home, '.orlune/daemon-status.json');
            assert.match(status.finished_at, ISO_MS_Z);
            const expectedExits = Object.fromEntries(
                Object.entries(c.exits).map(([key, exit]) => [`${key}_exit`, exit]));
            const { finished_at: _, ...exits } = status;
            assert.deepEqual(exits, expectedExits);

            const { sources } = readJson(home, '.orlune/sync-results.json');
            const names = Object.keys(c.exits).map((key) => key.replace(/_/g, '-'));
            assert.deepEqual(Object.keys(sources).sort(), names.sort());
            for (const [key, exit] of Object.entries(c.exits)) {
                const entry = sources[key.replace(/_/g, '-')];
                assert.equal(entry.status, exit === 0 ? 'ok' : 'error');
                assert.match(entry.finished_at, ISO_MS_Z);
                assert.equal(typeof entry.message, 'string');
                assert.notEqual(entry.message, '');
                assert.match(entry.message, c.messages?.[key] ?? /./);
            }

            // A successful iMessage source also moves the last sync time.
            const imessageOk = c.exits.imessage === 0;
            assert.equal(exists(home, '.orlune/imessage-state.json'), imessageOk);
            const expectedFiles = ['daemon-status.json', 'sync-results.json',
                ...(imessageOk ? ['imessage-state.json'] : []),
                ...(c.config !== undefined ? ['sync-config.json'] : [])];
            assert.deepEqual(fs.readdirSync(file(home, '.orlune')).sort(), expectedFiles.sort());
        });
    }
});

test('daemon kick succeeds even when a source fails, leaving the failure in the files', (t) => {
    const home = makeHome(t);
    const result = run(home, ['daemon', 'kick']);
    assert.equal(result.status, 0, result.stderr);
    assert.equal(readJson(home, '.orlune/daemon-status.json').imessage_exit, 1);
    assert.equal(readJson(home, '.orlune/sync-results.json').sources.imessage.status, 'error');
});

test('daemon apply records a valid configuration and rejects an invalid one', async (t) => {
    const cases = [
        { name: 'no file: the defaults', file: undefined, applied: config(4, ['imessage']) },
        {
            name: 'chosen interval and sources',
            file: config(12, ['browser', 'calendar'], { auto_update: true, extra: 'ignored' }),
            applied: config(12, ['browser', 'calendar'], { auto_update: true }),
        },
        {
            name: 'interval not offered becomes 4',
            file: config(6, ['imessage']),
            applied: config(4, ['imessage']),
        },
        { name: 'not JSON', file: 'interval_hours=4', problem: /not valid JSON/ },
        { name: 'not an object', file: '[]', problem: /not a JSON object/ },
        { name: 'interval as text', file: config('4', ['imessage']), problem: /interval_hours/ },
        { name: 'fractional interval', file: config(4.5, ['imessage']), problem: /interval_hours/ },
        {
            name: 'a source missing',
            file: { interval_hours: 4, sources: { imessage: true }, auto_update: false },
            problem: /sources\.browser/,
        },
        {
            name: 'auto_update as text',
            file: config(4, [], { auto_update: 'yes' }),
            problem: /auto_update/,
        },
    ];
    for (const c of cases) {
        await t.test(c.name, (t) => {
            const home = makeHome(t);
            if (c.file !== undefined) {
                writeJson(home, '.orlune/sync-config.json', c.file);
            }
            const result = run(home, ['daemon', 'apply']);
            if (c.problem) {
                assert.equal(result.status, 1);
                assert.match(result.stderr, /sync-config\.json/);
                assert.match(result.stderr, c.problem);
                assert.equal(exists(home, APPLIED), false);
                return;
            }
            assert.equal(result.status, 0, result.stderr);
            const { applied_at: appliedAt, ...applied } = readJson(home, APPLIED);
            assert.match(appliedAt, ISO_MS_Z);
            assert.deepEqual(applied, c.applied);
        });
    }
});

test('daemon apply reschedules an installed launchd job', (t) => {
    const home = makeHome(t);
    assert.equal(run(home, ['daemon', 'install'], MACOS).status, 0);
    assert.equal(startInterval(home), 4 * 3600);
    writeJson(home, '.orlune/sync-config.json', config(24, ['imessage']));
    assert.equal(run(home, ['daemon', 'apply'], MACOS).status, 0);
    assert.equal(startInterval(home), 24 * 3600);
});
